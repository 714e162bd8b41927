#!/usr/bin/env python3
"""Writes the painting scene's generated assets: the ball model that is painted (a UV sphere whose
texture coordinates cover the canvas once), its collision mesh with the same triangles and UVs, and
the brush, cursor and decal pictures. Run from the project root; the output is checked in."""
import json
import math
import os
import struct
import sys
import zlib
from pathlib import Path

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from scene_json import DATA as DATA_DIR, write  # noqa: E402

DATA = Path(DATA_DIR)


def sphere(segments=48, rings=24, radius=1.0):
    positions, normals, uvs, indices = [], [], [], []
    for r in range(rings + 1):
        v = r / rings
        theta = math.pi * (v - 0.5)  # -90 (bottom) .. 90 (top)
        for s in range(segments + 1):
            u = s / segments
            phi = 2 * math.pi * u + math.pi  # the seam at the back, away from the camera
            n = (math.cos(theta) * math.sin(phi), math.sin(theta), -math.cos(theta) * math.cos(phi))
            positions.append([round(radius * c, 5) for c in n])
            normals.append([round(c, 5) for c in n])
            uvs.append([round(u, 5), round(v, 5)])
    row = segments + 1
    for r in range(rings):
        for s in range(segments):
            a, b = r * row + s, r * row + s + 1
            c, d = (r + 1) * row + s + 1, (r + 1) * row + s
            # Clockwise seen from outside (left-handed, the renderer's front faces).
            indices += [a, d, c, a, c, b]
    return positions, normals, uvs, indices


def png(path, w, h, pixel):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw += bytes(pixel(x + 0.5, y + 0.5))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    out += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(out)


def clamp(v):
    return max(0, min(255, int(round(v))))


def soft_dot(x, y, n=64):
    d = math.hypot(x - n / 2, y - n / 2) / (n / 2)
    a = 1.0 if d < 0.6 else max(0.0, 1.0 - (d - 0.6) / 0.4)
    return (255, 255, 255, clamp(255 * a))


def ring(x, y, n=64):
    d = math.hypot(x - n / 2, y - n / 2) / (n / 2)
    a = max(0.0, 1.0 - abs(d - 0.85) / 0.1)
    return (40, 40, 40, clamp(255 * a))


def star(x, y, n=128, fill=(255, 210, 40), edge=(200, 90, 10)):
    cx, cy = x - n / 2, n / 2 - y
    ang = math.atan2(cy, cx)
    d = math.hypot(cx, cy) / (n / 2)
    k = (math.cos(5 * (ang - math.pi / 2)) + 1) / 2  # 1 at the points
    limit = 0.45 + 0.5 * k ** 2
    if d > limit:
        return (0, 0, 0, 0)
    if d > limit - 0.08:
        return edge + (255,)
    return fill + (255,)


def heart(x, y, n=128):
    px, py = (x - n / 2) / (n / 2.4), (n / 2 - y) / (n / 2.4) + 0.15
    v = (px * px + py * py - 1) ** 3 - px * px * py ** 3
    if v > 0:
        return (0, 0, 0, 0)
    return (230, 40, 90, 255) if v < -0.02 else (120, 10, 40, 255)


def main():
    positions, normals, uvs, indices = sphere()
    (DATA / "models").mkdir(exist_ok=True)
    (DATA / "meshes").mkdir(exist_ok=True)
    (DATA / "models" / "paint_ball.json").write_text(json.dumps(
        {"positions": positions, "normals": normals, "uvs": uvs, "indices": indices}, separators=(",", ":")) + "\n")
    (DATA / "meshes" / "paint_ball.json").write_text(json.dumps(
        {"vertices": positions, "uvs": uvs, "indices": indices}, separators=(",", ":")) + "\n")
    png(DATA / "sprites" / "paint_dot.png", 64, 64, soft_dot)
    png(DATA / "sprites" / "paint_ring.png", 64, 64, ring)
    png(DATA / "sprites" / "paint_star.png", 128, 128, star)
    png(DATA / "sprites" / "paint_heart.png", 128, 128, heart)


if __name__ == "__main__":
    main()


# --- the panel ----------------------------------------------------------------------------------

def button(name, x, y, caption, target, component, method, argument=None, color="#3a5a8a", w=180, h=100):
    call = {"target": {"ref": target}, "component": component, "method": method}
    if argument is not None:
        call["argument"] = argument
    return {"name": name, "position": [x, y, 0],
            "components": [{"type": "UiSprite", "fields": {"width": w, "height": h, "color": color, "depth": 41}},
                           {"type": "Button", "fields": {"onClick": [call]}}],
            "children": [{"name": "Caption", "components": [{"type": "Label", "fields": {
                "text": caption, "fontSize": 40, "color": "#ffffff", "width": w - 10, "height": h - 10, "depth": 42,
                "alignment": "MiddleCenter"}}]}]}


def panel():
    # Five columns and the bottom row clear of the screen's rounded corners and edges.
    xs = [-400, -200, 0, 200, 400]
    rows = [
        [("Paint", "PAINT", "gui", "GUIManager", "SetBrushMode", True, "#c07020"),
         ("Decal", "DECAL", "gui", "GUIManager", "SetBrushMode", False, "#7030a0"),
         ("Eraser", "Eraser", "painter", "TexturePainter", "SetEraser", None, "#607080"),
         ("Undo", "Undo", "painter", "TexturePainter", "EraseSome", None, "#607080"),
         ("DeleteDecal", "No decal", "painter", "TexturePainter", "DeleteCurrentDecal", None, "#607080")],
        [("Red", "", "painter", "TexturePainter", "SetBrushColor", "#e02020", "#e02020"),
         ("Blue", "", "painter", "TexturePainter", "SetBrushColor", "#2050e0", "#2050e0"),
         ("Green", "", "painter", "TexturePainter", "SetBrushColor", "#20a040", "#20a040"),
         ("Star", "Star", "painter", "TexturePainter", "SetBrushSprite", "paint_star", "#b08010"),
         ("Heart", "Heart", "painter", "TexturePainter", "SetBrushSprite", "paint_heart", "#b02050")],
        [("Save", "Save", "painter", "TexturePainter", "SaveMyTex", 0, "#208060"),
         ("Load", "Load", "painter", "TexturePainter", "LoadTexFromFile", 0, "#208060"),
         ("Clear", "Clear", "painter", "TexturePainter", "ClearAll", None, "#806020"),
         ("SaveNamed", "Keep", "painter", "TexturePainter", "SaveMyTexByName", "canvas", "#206080"),
         ("LoadNamed", "Restore", "painter", "TexturePainter", "LoadTexFromFileByName", "canvas", "#206080")],
    ]
    children = [{"name": "Backdrop", "position": [0, -680, 0], "components": [
        {"type": "UiSprite", "fields": {"width": 1080, "height": 580, "color": "#101820c0", "depth": 40}}]}]
    for r, row in enumerate(rows):
        y = -605 - r * 115
        for i, (name, caption, target, comp, method, arg, color) in enumerate(row):
            children.append(button(name, xs[i], y, caption, target, comp, method, arg, color))
    children.append({"name": "Size", "id": "sizeSlider", "position": [0, -490, 0], "components": [
        {"type": "Widget", "fields": {"width": 800, "height": 70, "depth": 41}},
        {"type": "Slider", "fields": {"value": 1.0, "foreground": {"ref": "sizeFill"}, "background": {"ref": "sizeTrack"},
                                      "onChange": [{"target": {"ref": "gui"}, "component": "GUIManager",
                                                    "method": "UpdateSizeSlider"}]}}],
        "children": [
            {"name": "Track", "id": "sizeTrack", "components": [
                {"type": "UiSprite", "fields": {"width": 800, "height": 30, "color": "#404850", "depth": 41}}]},
            {"name": "Fill", "id": "sizeFill", "components": [
                {"type": "UiSprite", "fields": {"type": "Filled", "width": 800, "height": 30, "color": "#e0a030",
                                                "depth": 42}}]}]})
    children.append({"name": "ModeLabel", "id": "modeLabel", "position": [0, 860, 0], "components": [
        {"type": "Label", "fields": {"text": "<b>Mode:</b><color=orange>PAINT</color>", "fontSize": 72,
                                     "color": "#202020", "width": 1000, "height": 110, "depth": 42,
                                     "alignment": "MiddleCenter"}}]})
    children.append({"name": "SizeCaption", "position": [0, -425, 0], "components": [
        {"type": "Label", "fields": {"text": "Brush size", "fontSize": 40, "color": "#ffffff", "width": 600,
                                     "height": 60, "depth": 42, "alignment": "MiddleCenter"}}]})
    children.append(back_button())
    return {"name": "PaintPanel", "id": "gui",
            "components": [{"type": "GUIManager", "fields": {"guiTextMode": {"ref": "modeLabel"},
                                                             "sizeSlider": {"ref": "sizeSlider"},
                                                             "painter": {"ref": "painter"}}}],
            "children": children}


def back_button():
    """Top left: back to the battle, loaded in the background like any scene change."""
    return {"name": "Back", "id": "backToBattle", "components": [
        {"type": "UiSprite", "fields": {"width": 200, "height": 100, "color": "#606060", "depth": 41, "anchor": "TopLeft",
                                        "anchorOffset": [160, -110]}},
        {"type": "Button", "fields": {"onClick": [{"target": {"ref": "backToBattle"}, "component": "LoadLevelOnClickAsync",
                                                   "method": "OnClick"}]}},
        {"type": "LoadLevelOnClickAsync", "fields": {"levelName": "Battle"}}],
        "children": [{"name": "Caption", "components": [{"type": "Label", "fields": {
            "text": "BACK", "fontSize": 44, "color": "#ffffff", "width": 190, "height": 90, "depth": 42,
            "alignment": "MiddleCenter"}}]}]}


def tool():
    """The whole tool in one template, so its references stay inside one file."""
    return {"name": "PaintingTool", "children": [
        {"name": "Main Camera", "id": "sceneCamera", "tag": "MainCamera",
         # Where the orbit view settles for its starting angle (15 degrees down, 3.4 units away).
         "position": [0, 1.23, -3.28], "rotation": [15, 0, 0],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 50, "clearFlags": "SolidColor",
                                                      "backgroundColor": "#d8dde4", "cullingMask": -257}}]},
        read("Model"),
        read("Canvas"),
        {"name": "Painter", "id": "painter", "components": [
            {"type": "TexturePainter", "fields": {
                "brushCursor": {"ref": "brushCursor"}, "brushContainer": {"ref": "brushContainer"},
                "sceneCamera": {"ref": "sceneCamera"}, "canvasCam": {"ref": "canvasCamera"},
                "cursorPaint": "sprites/paint_ring", "cursorDecal": "sprites/paint_star",
                "canvasTexture": "rendertextures/canvas", "baseMaterial": "templates/painting/materials/canvas_base",
                "canvasView": {"ref": "paintModel"},
                "brushTemplate": {"template": "painting/brush"}, "decalTemplate": {"template": "painting/decal"}}},
            {"type": "ModelViewControls", "fields": {"targetObject": {"ref": "paintModel"},
                                                     "camObject": {"ref": "sceneCamera"},
                                                     "minDistance": 2, "maxDistance": 6, "desiredDistance": 3.4}}]},
        {"name": "UI Root", "components": [{"type": "UiRoot"}], "children": [panel()]},
    ]}


def read(name):
    return json.loads((DATA / "templates" / "painting" / (name + ".json")).read_text())


def scene():
    return {"name": "Painting", "objects": [
        {"template": "shell/LanguageTexts"},
        {"name": "Sun", "rotation": [40, -30, 0], "components": [{"type": "Light", "fields": {"intensity": 1.0, "shadows": "None"}}]},
        {"template": "painting/PaintingTool"},
        {"name": "Curtain", "components": [{"type": "UiRoot"}], "children": [{"template": "shell/SceneCurtain"}]},
    ]}


write("templates/painting/PaintingTool.json", tool())
write("scenes/Painting.json", scene())
