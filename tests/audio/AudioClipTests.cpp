#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"

namespace fw {
namespace {

TEST(AudioClipTest, LengthFollowsFramesAndRate) {
  auto clip = AudioClip::Create("buffer", 22050, 2, 44100);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Samples(), 22050);
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_DOUBLE_EQ(clip->Length(), 0.5);
  EXPECT_EQ(clip->Data().size(), 44100u);
}

TEST(AudioClipTest, SetAndGetDataWrapRoundLikeALoopingBuffer) {
  auto clip = AudioClip::Create("mic", 4, 1, 8000);
  ASSERT_TRUE(clip);
  const std::vector<float> written = {1, 2, 3};
  ASSERT_TRUE(clip->SetData(written, 3));  // frames 3, 0, 1
  std::vector<float> all(4);
  ASSERT_TRUE(clip->GetData(all, 0));
  EXPECT_EQ(all, (std::vector<float>{2, 3, 0, 1}));

  std::vector<float> window(3);
  ASSERT_TRUE(clip->GetData(window, 2));  // frames 2, 3, 0
  EXPECT_EQ(window, (std::vector<float>{0, 1, 2}));
}

TEST(AudioClipTest, MisuseIsRefusedAndLogged) {
  LogCapture cap;
  auto stereo = AudioClip::Create("s", 4, 2, 8000);
  ASSERT_TRUE(stereo);
  std::vector<float> odd(3);
  EXPECT_FALSE(stereo->GetData(odd, 0));
  std::vector<float> pair(2);
  EXPECT_FALSE(stereo->SetData(pair, 4));
  EXPECT_FALSE(stereo->SetData(pair, -1));
  EXPECT_EQ(cap.Count("AudioClip::"), 3);
  EXPECT_EQ(AudioClip::Create("bad", 10, 3, 44100), nullptr);
  EXPECT_EQ(AudioClip::Create("bad", -1, 1, 44100), nullptr);
}

}  // namespace
}  // namespace fw
