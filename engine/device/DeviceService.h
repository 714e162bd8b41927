// The one pattern of the device services (vibration, open URL, language, orientation): game code
// calls the interface's static Get(); the windowed front-end installs the platform-backed device for
// the run; without one the service's headless default answers, recording what was asked so tests
// and the run's trace can read it back.
//
//   class UrlOpener : public DeviceService<UrlOpener, RecordingUrlOpener> { ... };
//   UrlOpener::Get().Open(url);                 // game code
//   ScopedDevice<UrlOpener> install(&sdlUrls);   // app/, for the run's life
#pragma once

namespace fw {

template <class Interface, class Default>
class DeviceService {
 public:
  // The installed device stays owned by the caller; nullptr goes back to the default.
  static void Install(Interface* device) { Slot() = device; }
  static Interface& Get() {
    Interface* d = Slot();
    return d ? *d : static_cast<Interface&>(DefaultDevice());
  }
  static bool IsInstalled(const Interface* device) { return Slot() == device; }
  // The headless default (one per process; tests that read it clear it first).
  static Default& DefaultDevice() {
    static Default device;
    return device;
  }

 private:
  static Interface*& Slot() {
    static Interface* installed = nullptr;
    return installed;
  }
};

// Installs a device for its lifetime and puts back the default afterwards (unless another was
// installed meanwhile).
template <class Interface>
class ScopedDevice {
 public:
  explicit ScopedDevice(Interface* device) : device_(device) { Interface::Install(device); }
  ~ScopedDevice() {
    if (Interface::IsInstalled(device_)) Interface::Install(nullptr);
  }
  ScopedDevice(const ScopedDevice&) = delete;
  ScopedDevice& operator=(const ScopedDevice&) = delete;

 private:
  Interface* device_;
};

}  // namespace fw
