#!/usr/bin/env python3
"""Writes the Demos scene and its templates: the rigged character on uneven ground with its
look-at target, the microphone meter, the name list, the touch rotator and the music/effects
panel, plus the two short music loops. Run from the project root; the output is checked in."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from scene_json import ui_obj, write  # noqa: E402

GROUND_LAYER = 9


def box(name, position, scale, color, mesh="box", **extra):
    obj = {"name": name, "position": position, "scale": scale,
           "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "materials": [color]}}]}
    obj.update(extra)
    return obj


def material(name, color):
    write("templates/demos/materials/" + name + ".json", {"name": name, "color": color})
    return "templates/demos/materials/" + name


def leg(side, x, skin, cloth, shoe):
    s = side
    return {"name": s + "UpperLeg", "id": s.lower() + "UpperLeg", "position": [x, -0.05, 0], "children": [
        box(s + "Thigh", [0, -0.225, 0], [0.15, 0.45, 0.15], cloth),
        {"name": s + "LowerLeg", "id": s.lower() + "LowerLeg", "position": [0, -0.45, 0], "children": [
            box(s + "Shin", [0, -0.225, 0], [0.12, 0.45, 0.12], skin),
            {"name": s + "Foot", "id": s.lower() + "Foot", "position": [0, -0.45, 0], "children": [
                box(s + "Shoe", [0, -0.04, 0.06], [0.16, 0.08, 0.3], shoe)]}]}]}


def character():
    skin = material("skin", "#f0c8a0")
    cloth = material("dress", "#c04080")
    shoe = material("shoe", "#402030")
    hair = material("hair", "#603010")
    return {"name": "Dancer", "rotation": [0, 180, 0], "components": [
        {"type": "Animator", "fields": {"controller": "animators/dancer_ik",
                                        "leftFoot": {"ref": "leftFoot"}, "rightFoot": {"ref": "rightFoot"}}},
        {"type": "FootIKSmooth", "fields": {"offset": [0, 0.08, 0], "RayMask": 1 << GROUND_LAYER,
                                            "WeightRotationLeft": 0.5, "WeightRotationRight": 0.5}},
        {"type": "GirlLookAt", "fields": {"target": {"ref": "lookTarget"}, "weight": 1, "bodyWeight": 0.3,
                                          "headWeight": 1, "eyesWeight": 0, "clampWeight": 0.5}},
        {"type": "IKRig", "fields": {
            "leftUpperLeg": {"ref": "leftUpperLeg"}, "leftLowerLeg": {"ref": "leftLowerLeg"}, "leftFoot": {"ref": "leftFoot"},
            "rightUpperLeg": {"ref": "rightUpperLeg"}, "rightLowerLeg": {"ref": "rightLowerLeg"},
            "rightFoot": {"ref": "rightFoot"}, "spine": {"ref": "spine"}, "head": {"ref": "head"}}}],
        "children": [
            {"name": "Hips", "position": [0, 0.9, 0], "components": [
                {"type": "Oscillator", "fields": {"amplitude": [0.04, 0.07, 0], "period": 1.6}}],
             "children": [
                 box("Pelvis", [0, 0, 0], [0.42, 0.2, 0.26], cloth),
                 {"name": "Spine", "id": "spine", "position": [0, 0.1, 0], "children": [
                     box("Torso", [0, 0.25, 0], [0.36, 0.5, 0.22], cloth),
                     box("Arms", [0, 0.38, 0], [0.7, 0.1, 0.1], skin),
                     {"name": "Head", "id": "head", "position": [0, 0.58, 0], "children": [
                         box("Face", [0, 0.14, 0], [0.3, 0.3, 0.3], skin, mesh="sphere"),
                         box("Hair", [0, 0.2, -0.04], [0.32, 0.22, 0.3], hair, mesh="sphere"),
                         box("Nose", [0, 0.13, 0.16], [0.05, 0.05, 0.08], skin)]}]},
                 leg("Left", -0.13, skin, cloth, shoe),
                 leg("Right", 0.13, skin, cloth, shoe)]}]}


def stage():
    ground = material("ground", "#7a9a60")
    step = material("step", "#a08060")
    target = material("target", "#ffd040")
    collider = {"type": "BoxCollider"}
    return {"name": "Stage", "children": [
        {"name": "Ground", "layer": GROUND_LAYER, "scale": [2, 1, 2], "components": [
            {"type": "MeshRenderer", "fields": {"mesh": "plane", "materials": [ground]}},
            {"type": "BoxCollider", "fields": {"center": [0, -0.1, 0], "size": [10, 0.2, 10]}}]},
        dict(box("Step", [0.13, 0.14, 0], [0.4, 0.28, 0.9], step), layer=GROUND_LAYER,
             components=[{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": [step]}}, collider]),
        dict(box("Wedge", [-0.6, 0.05, 0.3], [0.5, 0.1, 0.5], step), layer=GROUND_LAYER,
             components=[{"type": "MeshRenderer", "fields": {"mesh": "box", "materials": [step]}}, collider]),
        {"name": "LookTarget", "id": "lookTarget", "position": [0, 1.4, -1.2], "scale": [0.14, 0.14, 0.14],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "sphere", "materials": [target]}},
                        {"type": "Oscillator", "fields": {"amplitude": [0.7, 0.2, 0], "period": 5}}]},
        character()]}


def label(name, position, text, size, w, h, color="#ffffff", align="MiddleCenter", oid=None):
    f = {"text": text, "fontSize": size, "color": color, "width": w, "height": h, "depth": 52, "alignment": align}
    obj = {"name": name, "position": position, "components": [{"type": "Label", "fields": f}]}
    if oid:
        obj["id"] = oid
    return obj


def button(name, x, y, caption, method, argument=None, color="#3a5a8a"):
    call = {"target": {"ref": "dollsSound"}, "component": "DollsSoundManager", "method": method}
    if argument is not None:
        call["argument"] = argument
    return {"name": name, "position": [x, y, 0], "components": [
        {"type": "UiSprite", "fields": {"width": 220, "height": 100, "color": color, "depth": 51}},
        {"type": "Button", "fields": {"onClick": [call]}}],
        "children": [label("Caption", [0, 0, 0], caption, 36, 210, 90)]}


def panel():
    rows = [[("MenuMusic", "Menu music", "PlayMusic", False), ("GameMusic", "Game music", "PlayMusic", True),
             ("DanceOn", "Dance mode", "MuteAllForDanceMode", True), ("DanceOff", "Music back", "MuteAllForDanceMode", False)],
            [("Click", "Click", "PlaySound", 0), ("Ok", "Ok", "PlaySoundOk", None),
             ("MuteFx", "Effects off", "SetFxMuted", True), ("UnmuteFx", "Effects on", "SetFxMuted", False)]]
    children = [{"name": "Backdrop", "position": [0, -800, 0], "components": [
        {"type": "UiSprite", "fields": {"width": 1080, "height": 320, "color": "#101820c0", "depth": 50}}]}]
    # Everything a finger or an eye needs keeps clear of the screen's rounded corners and edges.
    for r, row in enumerate(rows):
        for i, (name, caption, method, arg) in enumerate(row):
            children.append(button(name, -360 + i * 240, -710 - r * 120, caption, method, arg))
    # Microphone meter along the top, beside the back button.
    children += [
        label("MicLabel", [120, 880, 0], "Microphone 0.000", 48, 560, 70, color="#202020", oid="micLabel"),
        {"name": "MicTrack", "position": [120, 820, 0], "components": [
            {"type": "UiSprite", "fields": {"width": 560, "height": 36, "color": "#404850", "depth": 51}}]},
        {"name": "MicBar", "id": "micBar", "position": [120, 820, 0], "components": [
            {"type": "UiSprite", "fields": {"type": "Filled", "width": 560, "height": 36, "color": "#30c060",
                                            "depth": 52, "fillAmount": 0}}]},
    ]
    # The names, down the left side.
    children += [
        label("NamesTitle", [-320, 640, 0], "<b>Names</b>", 48, 340, 70, color="#202020"),
        {"name": "Names", "position": [-320, 300, 0], "components": [
            {"type": "Label", "fields": {"text": "", "fontSize": 44, "color": "#203040", "width": 320, "height": 620,
                                         "depth": 52, "alignment": "UpperLeft", "overflow": "ResizeFreely"}},
            {"type": "NameGenDemo", "fields": {"nameGenObject": {"ref": "nameGen"}}}]},
    ]
    # The touch rotator on the right: press the pad and circle the finger.
    children += [
        {"name": "RotatorPad", "position": [330, 380, 0], "components": [
            {"type": "UiSprite", "fields": {"width": 320, "height": 320, "color": "#c8d2dc", "depth": 51}},
            {"type": "PressRelay", "fields": {
                "onPress": [{"target": {"ref": "rotator"}, "component": "EditorRotator", "method": "OnPress", "argument": True}],
                "onRelease": [{"target": {"ref": "rotator"}, "component": "EditorRotator", "method": "OnPress", "argument": False}]}}],
         "children": [
             {"name": "Dial", "id": "dial", "components": [
                 {"type": "UiSprite", "fields": {"width": 260, "height": 44, "color": "#e05030", "depth": 52}}],
              "children": [{"name": "Tip", "position": [120, 0, 0], "components": [
                  {"type": "UiSprite", "fields": {"width": 60, "height": 90, "color": "#e05030", "depth": 52}}]}]}]},
        label("RotatorCaption", [330, 190, 0], "Press and turn", 40, 340, 60, color="#202020"),
        popup_button("Records", [330, 640, 0], "RECORDS", {"toOpen": "recordsWindow"}),
    ]
    # Top left: back to the battle, loaded in the background like any scene change.
    children.append({"name": "Back", "id": "backToBattle", "components": [
        {"type": "UiSprite", "fields": {"width": 200, "height": 100, "color": "#606060", "depth": 51, "anchor": "TopLeft",
                                        "anchorOffset": [160, -110]}},
        {"type": "Button", "fields": {"onClick": [{"target": {"ref": "backToBattle"}, "component": "LoadLevelOnClickAsync",
                                                   "method": "OnClick"}]}},
        {"type": "LoadLevelOnClickAsync", "fields": {"levelName": "Battle"}}],
        "children": [label("Caption", [0, 0, 0], "BACK", 44, 190, 90)]})
    return {"name": "DemoPanel", "children": children}


def sprite(name, position, w, h, color, depth, oid=None, active=None, extra=None, children=None):
    assert position[2] == 0, "a panel's sprites lie in its plane"
    return ui_obj(name, position[:2], [{"type": "UiSprite", "fields": {"width": w, "height": h, "color": color,
                                                                      "depth": depth}}] + (extra or []),
                  children, oid, active)


def popup_button(name, position, caption, popup, w=300, h=100, color="#3a5a8a", depth=51):
    """A button that shows or hides a window through OpenPopup (popup: {"toOpen": ...} or {"toClose": ...})."""
    b = sprite(name, position, w, h, color, depth, oid="btn" + name, extra=[
        {"type": "Button", "fields": {"onClick": [{"target": {"ref": "btn" + name}, "component": "OpenPopup",
                                                   "method": "OnClick"}]}},
        {"type": "OpenPopup", "fields": {k: {"ref": v} for k, v in popup.items()}}])
    b["children"] = [label("Caption", [0, 0, 0], caption, 40, w - 10, h - 10)]
    b["children"][0]["components"][0]["fields"]["depth"] = depth + 1
    return b


ROWS = 12


def records_window():
    """The leaderboard: generated players by score in a scrolled list, refilled each time it shows
    (the rows re-laid out, the list back at its top)."""
    rows = []
    for i in range(ROWS):
        rid = "record%d" % i
        rows.append(sprite("Row%d" % i, [0, 0, 0], 820, 96, "#2c3852", 62, oid=rid, extra=[
            {"type": "RecordInfo", "fields": {"index": {"ref": rid + "Index"}, "name": {"ref": rid + "Name"},
                                              "bonus": {"ref": rid + "Points"}, "winner": {"ref": rid + "Winner"}}}],
            children=[label("Index", [-350, 0, 0], str(i + 1), 44, 90, 80, oid=rid + "Index"),
                      label("Name", [-40, 0, 0], "", 44, 500, 80, align="MiddleLeft", oid=rid + "Name"),
                      label("Points", [280, 0, 0], "+0", 44, 180, 80, color="#ffe060", oid=rid + "Points"),
                      sprite("Winner", [385, 0, 0], 30, 70, "#ffd23f", 63, oid=rid + "Winner", active=False)]))
    for r in rows:
        for c in r["children"]:
            for comp in c["components"]:
                if comp["type"] == "Label":
                    comp["fields"]["depth"] = 64
    # The window's own widget stays at full alpha (it multiplies down to its children) and takes
    # the touches of the scene behind; the dim backdrop is a sprite of its own.
    window = {"name": "RecordsWindow", "id": "recordsWindow", "active": False, "components": [
        {"type": "Widget", "fields": {"width": 4000, "height": 4000, "depth": 10, "blocksTouches": True}},
        {"type": "Panel", "fields": {"depth": 60}},
        # In this order: fill and sort the rows, lay them out, then scroll to the top.
        {"type": "ActionWhenShown", "fields": {"myEvent": [
            {"target": {"ref": "recordsWindow"}, "component": "RecordsDemo", "method": "Fill"}]}},
        {"type": "RepositionWhenShown", "fields": {"table": {"ref": "recordRows"}}},
        {"type": "ResetWhenShown", "fields": {"scroll": {"ref": "recordsView"}, "isDelay": True}},
        {"type": "RecordsDemo", "fields": {"nameGenerator": {"ref": "nameGen"},
                                           "rows": [{"ref": "record%d" % i} for i in range(ROWS)]}}],
        "children": [
            sprite("Dim", [0, 0, 0], 4000, 4000, "#000000b0", 0),
            sprite("Frame", [0, 0, 0], 900, 1320, "#1c2438", 61),
            label("Title", [0, 580, 0], "RECORDS", 72, 800, 110),
            sprite("DragArea", [0, 40, 0], 860, 920, "#00000000", 61, extra=[
                {"type": "DragScrollView", "fields": {"scrollView": {"ref": "recordsView"}}}]),
            {"name": "RecordsView", "id": "recordsView", "position": [0, 40, 0], "components": [
                {"type": "Panel", "fields": {"depth": 61, "clipping": "Clip", "baseClipRegion": [0, 0, 860, 920]}},
                {"type": "ScrollView", "fields": {"movement": "Vertical", "contentPivot": "Top"}}],
             "children": [{"name": "Rows", "id": "recordRows", "components": [
                 {"type": "Table", "fields": {"columns": 1, "padding": [0, 4], "pivot": "Top"}}], "children": rows}]},
            popup_button("CloseRecords", [0, -570, 0], "CLOSE", {"toClose": "recordsWindow"}, w=400, h=110,
                         color="#606060", depth=62),
        ]}
    for c in window["children"]:
        if c["name"] == "Title":
            c["components"][0]["fields"]["depth"] = 62
    return window


def song(name, notes, step, wave):
    layers = []
    for i, freq in enumerate(notes):
        layers.append({"wave": wave, "freq": freq, "volume": 0.18, "start": round(i * step, 3),
                       "duration": round(step * 0.9, 3),
                       "envelope": {"attack": 0.01, "decay": 0.08, "sustain": 0.6, "release": 0.05}})
    write("sounds/demos/" + name + ".json",
               {"name": name, "duration": round(len(notes) * step, 3), "layers": layers})
    return "sounds/demos/" + name


def tool():
    menu = song("menu_song", [261.6, 329.6, 392.0, 523.3, 392.0, 329.6, 293.7, 349.2, 440.0, 349.2, 293.7, 246.9],
                0.33, "triangle")
    game = song("game_song", [220.0, 261.6, 329.6, 261.6, 220.0, 329.6, 392.0, 329.6, 246.9, 293.7, 349.2, 293.7,
                              220.0, 261.6, 329.6, 440.0], 0.18, "square")
    fx = ["sounds/game/click", "sounds/game/flash", "sounds/game/roll", "sounds/game/addReward", "sounds/game/gun",
          "sounds/game/success", "sounds/game/getReward", "sounds/game/win", "sounds/game/lose", "sounds/game/newFlag",
          "sounds/game/openChest", "sounds/game/smith", "sounds/game/deny"]
    names = ["Click", "ShowHideWindow", "GetButtons", "Buy", "Camera", "Ok", "RewardShowGet", "WinMiniGame",
             "LoseMiniGame", "NewAuctionAppear", "MainMenu12Buttons", "PaintBrush", "DanceError"]
    sources = [{"name": n, "id": "fx" + n, "components": [
        {"type": "AudioSource", "fields": {"clip": c, "playOnAwake": False}}]} for n, c in zip(names, fx)]
    return {"name": "DemosTool", "children": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.25, -5.6], "rotation": [7, 0, 0],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 50, "clearFlags": "SolidColor",
                                                      "backgroundColor": "#dfe6ee"}}]},
        {"name": "AudioListener", "components": [{"type": "AudioListener"}]},
        stage(),
        {"name": "Microphone", "components": [
            {"type": "MicInput", "fields": {"recordSeconds": 10}},
            {"type": "MicLoudnessMeter", "fields": {"bar": {"ref": "micBar"}, "label": {"ref": "micLabel"}}}]},
        {"name": "NameGen", "id": "nameGen", "components": [
            {"type": "NameGenerator"},
            {"type": "NickNames", "fields": {"names": ["Aeldor", "Brawen", "Corith", "Dramir"]}}]},
        {"name": "Rotator", "id": "rotator", "components": [{"type": "EditorRotator", "fields": {"editor": {"ref": "dial"}}}]},
        {"name": "DollsSound", "id": "dollsSound", "components": [
            {"type": "DollsSoundManager", "fields": {
                "soundFX": [{"ref": "fx" + n} for n in names], "songMenu": {"ref": "songMenu"},
                "songGame": {"ref": "songGame"}}}],
         "children": sources + [
             {"name": "SongMenu", "id": "songMenu", "components": [
                 {"type": "AudioSource", "fields": {"clip": menu, "loop": True, "playOnAwake": False}}]},
             {"name": "SongGame", "id": "songGame", "components": [
                 {"type": "AudioSource", "fields": {"clip": game, "loop": True, "playOnAwake": False}}]}]},
        {"name": "UI Root", "components": [{"type": "UiRoot"}], "children": [panel(), records_window()]},
    ]}


write("templates/demos/DemosTool.json", tool())
write("scenes/Demos.json", {"name": "Demos", "objects": [
    {"template": "shell/LanguageTexts"},
    {"name": "Sun", "rotation": [45, 30, 0], "components": [{"type": "Light", "fields": {"intensity": 1.0, "shadows": "Soft"}}]},
    {"template": "demos/DemosTool"},
    {"name": "Curtain", "components": [{"type": "UiRoot"}], "children": [{"template": "shell/SceneCurtain"}]}]})
