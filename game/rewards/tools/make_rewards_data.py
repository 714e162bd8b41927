#!/usr/bin/env python3
"""Writes the rewards' designer data: the materials of the location looks, skins and reward props
(data/templates/rewards/materials/), the tower-layer and flag models (data/models/rewards/), the
flag sprites (data/sprites/flag_*.json) and the rewards' scene templates (data/templates/rewards/):
the SkinManager with its looks, the loot chest on the tower, the chest panel and the skins shop.
The pictures themselves are painted by fw-rewards-art (tools/RewardsArt.cpp).

The battle scene composes these templates (game/battle/tools/make_battle_data.py); the numbers that
both sides share (locations, skins, flags, the tower's stages) are the constants below.
Run from anywhere:  python3 game/rewards/tools/make_rewards_data.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from scene_json import comp, obj, ref, write  # noqa: E402

LOCATIONS = 5          # sky, ground, tower and crack looks, chosen by level number modulo this
PLAYER_SKINS = 8       # shop items, one per player skin
FLAG_SKINS = 6
TOWER_STAGES = 7       # the tower's models from intact to ruined
SKINS_PER_PAGE = 4
ENEMY_COLORS = ['#e04a3a', '#3a8ae0', '#4ac05a', '#e0a030', '#a04ae0', '#30c8c0', '#f0f0f0']
# The tower's stages darken as it breaks (a tint over the location's wall picture).
STAGE_TINTS = ['#ffffff', '#eeeeee', '#dddddd', '#cccccc', '#b8b8b8', '#a4a4a4', '#909090']
# Price of the next draw by the number of skins owned (item 0 is owned from the start).
CATEGORY_PRICES = [100, 150, 250, 400, 600, 850, 1150, 1500, 1500]


def mat_path(name):
    return 'templates/rewards/materials/' + name


FLAG_WAVE = 0.12  # how far the cloth's free edge swings, in model units


def material(name, **fields):
    write('templates/rewards/materials/%s.json' % name, dict(name=name, **fields))


def tex(name):
    return 'textures/rewards/' + name


# --------------------------------------------------------------------------------------------
# Materials.

def write_materials():
    # The sky's texture is replaced per location (SkinManager.SetSky).
    material('sky', color='#ffffff', mainTexture=tex('sky_0'), unlit=True)
    # Atlases: one column per location, chosen by the texture offset.
    material('ground', color='#ffffff', mainTexture=tex('ground_atlas'), mainTextureScale=[1.0 / LOCATIONS, 1])
    material('crack', color='#ffffff', mainTexture=tex('crack_atlas'), mainTextureScale=[1.0 / LOCATIONS, 0.5],
             mainTextureOffset=[0, 0.5])
    for stage, tint in enumerate(STAGE_TINTS):
        material('tower%d' % stage, color=tint, mainTexture=tex('tower_atlas'))
    material('tower', color='#ffffff', mainTexture=tex('tower_atlas'))
    # The mobs' shared cloth, coloured per level (SkinManager.SetEnemy).
    material('enemy', color=ENEMY_COLORS[0], mainTexture=tex('enemy_cloth'))
    # The player figure's material and one preset per skin (copied into it by SetPlayer).
    material('player', color='#ffffff', mainTexture=tex('player_0'))
    for k in range(PLAYER_SKINS):
        material('player_%d' % k, color='#ffffff', mainTexture=tex('player_%d' % k))
    # The flags: the pole and, in the second slot, the cloth with the flag skin (it waves).
    material('flag_pole', color='#8a5a32')
    material('flag_cloth', color='#ffffff', mainTexture=tex('flag_0'), wave=FLAG_WAVE)
    for k in range(FLAG_SKINS):
        material('flag_%d' % k, color='#ffffff', mainTexture=tex('flag_%d' % k), wave=FLAG_WAVE)
    # Loot chest.
    material('chest_wood', color='#a0602a')
    # The chest room's floor and back wall.
    material('room_floor', color='#6a4a34')
    material('room_wall', color='#3c3050')
    material('chest_band', color='#e8c040')
    material('domino', color='#ffffff', mainTexture='sprites/shop_skin_0', unlit=True, transparent=True)
    material('glow', color='#ffffff', mainTexture=tex('glow'), unlit=True, transparent=True)
    material('video', color='#ffffff', mainTexture=tex('video'), unlit=True, transparent=True)
    material('coin', color='#f2c838', emissionColor=[0.25, 0.18, 0.0])


def write_flag_sprites():
    for k in range(FLAG_SKINS):
        write('sprites/flag_%d.json' % k, {'texture': tex('flag_%d' % k)})


# --------------------------------------------------------------------------------------------
# Models: the tower's wall and battlement blocks for each location (a unit box whose faces map
# into the location's column of the tower atlas), and the flag (pole, then cloth).

BOX_FACES = [  # normal, right, up
    ((0, 0, -1), (1, 0, 0), (0, 1, 0)), ((0, 0, 1), (-1, 0, 0), (0, 1, 0)),
    ((1, 0, 0), (0, 0, 1), (0, 1, 0)), ((-1, 0, 0), (0, 0, -1), (0, 1, 0)),
    ((0, 1, 0), (1, 0, 0), (0, 0, 1)), ((0, -1, 0), (1, 0, 0), (0, 0, -1)),
]


def box_model(u0, u1, v0, v1):
    pos, nrm, uvs, idx = [], [], [], []
    for n, r, u in BOX_FACES:
        base = len(pos)
        for (a, b), (tu, tv) in zip(((-1, -1), (1, -1), (1, 1), (-1, 1)), ((u0, v0), (u1, v0), (u1, v1), (u0, v1))):
            pos.append([round(0.5 * (n[i] + a * r[i] + b * u[i]), 4) for i in range(3)])
            nrm.append(list(n))
            uvs.append([round(tu, 5), round(tv, 5)])
        # Clockwise seen from outside (left-handed, front faces wind clockwise like the built-ins).
        idx += [base, base + 2, base + 1, base, base + 3, base + 2]
    return {'positions': pos, 'normals': nrm, 'uvs': uvs, 'indices': idx}


def write_models():
    for loc in range(LOCATIONS):
        u0, u1 = (loc + 0.02) / LOCATIONS, (loc + 0.98) / LOCATIONS
        write('models/rewards/tower_walls_%d.json' % loc, box_model(u0, u1, 0.0, 1.0))
        write('models/rewards/tower_block_%d.json' % loc, box_model(u0, u0 + 0.25 / LOCATIONS, 0.0, 0.09))
    write('models/rewards/flag.json', flag_model())


def flag_model():
    pos, nrm, uvs, idx = [], [], [], []

    def quad(corners, n, uv):
        base = len(pos)
        for c, t in zip(corners, uv):
            pos.append([round(x, 4) for x in c])
            nrm.append(list(n))
            uvs.append(list(t))
        idx.extend([base, base + 2, base + 1, base, base + 3, base + 2])

    # Pole: a thin square post from the foot to 2.1 high.
    w, h = 0.06, 2.1
    for n, r, u in BOX_FACES[:4]:
        c = [(-w * r[i] + w * n[i]) for i in range(3)]
        d = [(w * r[i] + w * n[i]) for i in range(3)]
        quad([c, d, [d[0], h, d[2]], [c[0], h, c[2]]], n, [(0, 0), (1, 0), (1, 1), (0, 1)])
    pole = len(idx)
    # Cloth: a waving strip from the pole outwards, both faces, u from the pole, v up.
    import math
    cols, top, bottom, width = 8, 2.05, 1.45, 0.95
    for side in (-1, 1):
        for i in range(cols):
            x0, x1 = width * i / cols, width * (i + 1) / cols
            z0, z1 = 0.08 * math.sin(x0 * 6.5) * x0, 0.08 * math.sin(x1 * 6.5) * x1
            a, b = [x0 + w, bottom, z0], [x1 + w, bottom, z1]
            c, d = [x1 + w, top, z1], [x0 + w, top, z0]
            ua, ub = i / cols, (i + 1) / cols
            if side < 0:
                quad([a, b, c, d], (0, 0, -1), [(ua, 0), (ub, 0), (ub, 1), (ua, 1)])
            else:
                quad([b, a, d, c], (0, 0, 1), [(ub, 0), (ua, 0), (ua, 1), (ub, 1)])
    return {'positions': pos, 'normals': nrm, 'uvs': uvs, 'indices': idx,
            'submeshes': [[0, pole], [pole, len(idx) - pole]]}


# --------------------------------------------------------------------------------------------
# SkinManager: the looks by location, the skins and the mob colours. The tower's layers and the
# flags are battle objects: the battle scene patches `towers` and `flags` in.

def tower_layers(stages_merlons):
    """One TowerLayer per location: for every tower stage its walls, then its battlements."""
    layers = []
    for loc in range(LOCATIONS):
        meshes = []
        for merlons in stages_merlons:
            meshes.append('models/rewards/tower_walls_%d' % loc)
            meshes += ['models/rewards/tower_block_%d' % loc] * merlons
        layers.append({'layers': meshes})
    return layers


# The light of each location (SkinManager.Palette): sun colour and strength, ambient from the sky and
# the ground, haze colour and density, sky picture tint, and the tint of the tower's stone trim that
# matches its walls (grey brick, sandstone, ice, basalt, a timber fort's brown stone). Bright grounds (sand, snow) get a weaker sun
# and sky so their lit faces stay below white.
PALETTES = [
    # meadow: a clear morning
    dict(sun=[1.0, 0.93, 0.8], sunIntensity=1.05, skyAmbient=[0.5, 0.57, 0.7], groundAmbient=[0.36, 0.42, 0.28],
         fog=[0.7, 0.8, 0.9], fogDensity=0.004, skyTint=[1.0, 1.0, 1.0], trimTint=[1.0, 1.0, 1.0]),
    # desert: a hot, hazy noon
    dict(sun=[1.0, 0.88, 0.7], sunIntensity=0.7, skyAmbient=[0.32, 0.34, 0.4], groundAmbient=[0.44, 0.36, 0.26],
         fog=[0.86, 0.76, 0.6], fogDensity=0.006, skyTint=[1.0, 0.96, 0.9], trimTint=[1.18, 0.9, 0.62]),
    # snow: a cold, pale day
    dict(sun=[0.96, 0.97, 1.0], sunIntensity=0.5, skyAmbient=[0.36, 0.4, 0.45], groundAmbient=[0.46, 0.48, 0.53],
         fog=[0.78, 0.82, 0.88], fogDensity=0.007, skyTint=[0.95, 0.97, 1.0], trimTint=[1.2, 1.36, 1.55]),
    # volcano: red light from the sky, glow from the lava below
    dict(sun=[1.0, 0.68, 0.48], sunIntensity=1.0, skyAmbient=[0.44, 0.32, 0.3], groundAmbient=[0.6, 0.32, 0.16],
         fog=[0.36, 0.2, 0.15], fogDensity=0.008, skyTint=[1.0, 0.86, 0.8], trimTint=[0.34, 0.3, 0.32]),
    # autumn forest: a low golden sun
    dict(sun=[1.0, 0.84, 0.6], sunIntensity=1.0, skyAmbient=[0.5, 0.5, 0.56], groundAmbient=[0.46, 0.33, 0.2],
         fog=[0.8, 0.68, 0.5], fogDensity=0.005, skyTint=[1.0, 0.95, 0.88], trimTint=[0.98, 0.8, 0.6]),
]
assert len(PALETTES) == LOCATIONS


def skin_manager_template(stages_merlons):
    return obj('Skins', comps=[comp(
        'SkinManager',
        skyMaterial=mat_path('sky'), skyTextures=[tex('sky_%d' % i) for i in range(LOCATIONS)],
        groundMaterial=mat_path('ground'), groundColors=[round(i / LOCATIONS, 4) for i in range(LOCATIONS)],
        towerMaterial=mat_path('tower'), towerLayers=tower_layers(stages_merlons),
        playerMaterial=mat_path('player'), playerTextures=[mat_path('player_%d' % k) for k in range(PLAYER_SKINS)],
        flagMaterials=[mat_path('flag_%d' % k) for k in range(FLAG_SKINS)],
        flagSprites=['sprites/flag_%d' % k for k in range(FLAG_SKINS)],
        enemyMaterial=mat_path('enemy'), enemyColors=ENEMY_COLORS,
        crashMaterial=mat_path('crack'), crashColors=[round(i / LOCATIONS, 4) for i in range(LOCATIONS)],
        palettes=PALETTES)])


# --------------------------------------------------------------------------------------------
# The loot chest on the tower top: LootChest (shown by the tower) > Box (animator, LootBox, the
# collider taps hit) > body, lid on its hinge, lock, video sign, skin plaque, coins, glow.

def mesh(name, shape, material_name, pos=None, rot=None, scale=None, children=None, oid=None, active=None, extra=None):
    comps = [comp('MeshRenderer', mesh=shape, materials=[mat_path(material_name)])] + (extra or [])
    return obj(name, pos, rot, scale, comps, children, oid=oid, active=active)


def loot_chest_template():
    lid = obj('Lid', pos=(0, 0.62, 0.5), oid='lid', children=[
        mesh('Top', 'box', 'chest_wood', pos=(0, 0.12, -0.5), scale=(1.45, 0.25, 1.05)),
        mesh('Band', 'box', 'chest_band', pos=(0, 0.12, -0.5), scale=(0.2, 0.27, 1.07))])
    coins = [mesh('Coin%d' % i, 'cylinder', 'coin', pos=p, rot=r, scale=(0.42, 0.04, 0.42))
             for i, (p, r) in enumerate([((0, 0.72, 0), (0, 0, 0)), ((0.3, 0.8, 0.1), (20, 0, 10)), ((-0.3, 0.78, -0.1), (-15, 0, -20)),
                                         ((0.05, 0.9, -0.05), (10, 30, 35)), ((-0.1, 0.98, 0.15), (-30, 0, 15))])]
    box = obj('Box', oid='box', comps=[
        comp('Animator', controller='animators/loot_box'),
        comp('LootBox', domino=ref('domino'), gold=ref('gold'), effectGold=ref('gold'), glowGold=ref('glow'),
             effect={'template': 'rewards/loot_burst'}, skinNumbers=list(range(PLAYER_SKINS)),
             skinMaterial=mat_path('domino'), cap=ref('lid'), adsIcon=ref('adsIcon')),
        comp('BoxCollider', center=[0, 0.45, 0], size=[1.8, 1.4, 1.4])], children=[
        mesh('Body', 'box', 'chest_wood', pos=(0, 0.3, 0), scale=(1.4, 0.7, 1.0)),
        mesh('BandL', 'box', 'chest_band', pos=(-0.45, 0.3, 0), scale=(0.12, 0.72, 1.02)),
        mesh('BandR', 'box', 'chest_band', pos=(0.45, 0.3, 0), scale=(0.12, 0.72, 1.02)),
        mesh('Lock', 'box', 'chest_band', pos=(0, 0.55, -0.52), scale=(0.25, 0.3, 0.06)),
        lid,
        mesh('AdsIcon', 'quad', 'video', pos=(0, 1.55, -0.3), rot=(20, 0, 0), scale=(0.9, 0.9, 1), oid='adsIcon', active=False,
             extra=[]),
        # The won skin's picture, large and in front of the chest so it shows around the win panel's texts.
        obj('Domino', pos=(0, 2.3, -0.9), oid='domino', active=False, comps=[comp('Animator', controller='animators/domino')],
            children=[mesh('Plaque', 'quad', 'domino', rot=(30, 0, 0), scale=(2.6, 2.6, 1))]),
        obj('Gold', oid='gold', active=False, comps=[
            comp('ParticleSystem', duration=0.8, loop=False, playOnAwake=False, startLifetime=[0.6, 1.1], startSpeed=[2, 4],
                 startSize=[0.12, 0.25], startColor='#ffe060', gravityModifier=0.8, rateOverTime=0,
                 bursts=[{'time': 0, 'count': 30}], shape='Hemisphere', shapeRadius=0.4, blend='Additive')],
            children=coins),
        mesh('Glow', 'quad', 'glow', pos=(0, 1.0, -0.7), scale=(2.6, 2.6, 1), oid='glow', active=False),
    ])
    return obj('LootChest', active=False, children=[box])


# The chest room: the chest panel's chests as a grid of boxes with its own camera, far below the
# battlefield so neither camera sees the other's world. Six boxes: three keys and, once per
# showing, three more from the video, one box each. Each box is a LootBox (the grid's taps and
# looks) carrying a Chest, which pays by the rule of chests opened with keys; the box's animator
# (animators/grid_box) has no reward frame, so the loot box's own reward step never pays as well.
GRID_BOXES = [(x, z) for z in (-1.4, 1.4) for x in (-2.1, 0.0, 2.1)]
GRID_COIN_PILE = [((0, 0.72, 0), (0, 0, 0)), ((0.3, 0.8, 0.1), (20, 0, 10)), ((-0.3, 0.78, -0.1), (-15, 0, -20)),
                  ((0.05, 0.9, -0.05), (10, 30, 35)), ((-0.1, 0.98, 0.15), (-30, 0, 15))]


def grid_box(i, x, z):
    sid, bid = 'slot%d' % i, 'gridBox%d' % i
    lid = obj('Lid', pos=(0, 0.62, 0.5), oid='gridLid%d' % i, children=[
        mesh('Top', 'box', 'chest_wood', pos=(0, 0.12, -0.5), scale=(1.45, 0.25, 1.05)),
        mesh('Band', 'box', 'chest_band', pos=(0, 0.12, -0.5), scale=(0.2, 0.27, 1.07))])
    coins = [mesh('Coin%d' % k, 'cylinder', 'coin', pos=p, rot=r, scale=(0.42, 0.04, 0.42)) for k, (p, r) in enumerate(GRID_COIN_PILE)]
    # The opened look: a glow behind the chest, and the coins when it paid.
    opened = obj('Opened', oid='gridOpened%d' % i, active=False, children=[
        mesh('Glow', 'quad', 'glow', pos=(0, 1.0, 0.7), scale=(2.4, 2.4, 1)),
        obj('Coins', oid='gridCoins%d' % i, active=False, children=coins),
        mesh('Skin', 'quad', 'domino', pos=(0, 1.7, -0.7), scale=(1.4, 1.4, 1), oid='gridSkin%d' % i, active=False)])
    box = obj('Box', oid=bid, comps=[
        comp('Animator', controller='animators/grid_box'),
        comp('LootBox', lootBoxSelectAnimation=ref(sid), cap=ref('gridLid%d' % i), skinNumbers=[]),
        comp('Chest', rewardGroup=ref('gridOpened%d' % i), groupCoin=ref('gridCoins%d' % i), groupSkin=ref('gridSkin%d' % i),
             skinIndex=i),
        comp('BoxCollider', center=[0, 0.45, 0], size=[1.8, 1.4, 1.4])], children=[
        # The fly-in leaves the box turned half round; the model inside turns back, so its front
        # faces the camera and the sun, which shines from behind the camera.
        obj('Model', rot=(0, 180, 0), children=[
            mesh('Body', 'box', 'chest_wood', pos=(0, 0.3, 0), scale=(1.4, 0.7, 1.0)),
            mesh('BandL', 'box', 'chest_band', pos=(-0.45, 0.3, 0), scale=(0.12, 0.72, 1.02)),
            mesh('BandR', 'box', 'chest_band', pos=(0.45, 0.3, 0), scale=(0.12, 0.72, 1.02)),
            mesh('Lock', 'box', 'chest_band', pos=(0, 0.55, -0.52), scale=(0.25, 0.3, 0.06)),
            lid, opened])])
    # A chosen chest steps towards the camera to show what it held.
    return obj('Slot%d' % i, pos=(x, 0, z), oid=sid, comps=[comp('LootBoxSelectAnimation', finishOffset=[0, 0.3, -0.9])],
               children=[box])


def loot_grid_template():
    slots = [grid_box(i, x, z) for i, (x, z) in enumerate(GRID_BOXES)]
    boxes = [ref('gridBox%d' % i) for i in range(len(GRID_BOXES))]
    background = obj('Background', oid='gridBackground', children=[
        mesh('Floor', 'plane', 'room_floor', pos=(0, 0, 0), scale=(2.4, 1, 2.4)),
        obj('Wall', pos=(0, 4, 4.5), scale=(24, 8, 0.4), comps=[
            comp('MeshRenderer', mesh='box', materials=[mat_path('room_wall')], castShadows=False)])])
    camera = obj('Camera', pos=(0, 7.0, -10.5), rot=(32, 0, 0), oid='gridCamera', comps=[
        comp('Camera', fieldOfView=50, nearClipPlane=0.3, farClipPlane=60, clearFlags='SolidColor', backgroundColor='#2a2038'),
        comp('LootBoxShowAnimation', boxes=boxes, startOffset=[0, 6, 0], startAngle=[0, 90, 0]),
        comp('LootBoxManager', lootBoxes=boxes, background=ref('gridBackground')),
        comp('LootBoxInput', camLootBox=ref('gridCamera'))])
    return obj('LootGrid', active=False, children=[camera, background] + slots)


def loot_burst_template():
    return obj('LootBurst', comps=[
        comp('ParticleSystem', duration=0.5, loop=False, playOnAwake=True, startLifetime=[0.5, 0.9], startSpeed=[3, 6],
             startSize=[0.2, 0.4], startColor='#fff0a0', endColor=[1, 0.6, 0.2, 0], gravityModifier=0.4, rateOverTime=0,
             bursts=[{'time': 0, 'count': 40}], shape='Sphere', shapeRadius=0.3, blend='Additive')])


# --------------------------------------------------------------------------------------------
# UI: the chest panel's chests and keys, and the skins shop.

def ui_sprite(name, pos, w, h, sprite_name=None, color='#ffffff', depth=41, oid=None, active=None, children=None, block=False,
              extra=None):
    fields = dict(width=w, height=h, color=color, depth=depth)
    if sprite_name:
        fields['spriteName'] = sprite_name
    if block:
        fields['blocksTouches'] = True
    return obj(name, pos=(pos[0], pos[1], 0), oid=oid, active=active, comps=[comp('UiSprite', **fields)] + (extra or []),
               children=children)


def ui_label(name, pos, text, size=48, color='#ffffff', w=600, h=90, depth=45, oid=None, active=None):
    return obj(name, pos=(pos[0], pos[1], 0), oid=oid, active=active, comps=[
        comp('Label', text=text, fontSize=size, color=color, width=w, height=h, depth=depth, alignment='MiddleCenter')])


def ui_button(name, pos, text, calls, w=460, h=120, color='#3a8a3a', depth=42, oid=None, active=None, size=48, children=None):
    return obj(name, pos=(pos[0], pos[1], 0), oid=oid, active=active, comps=[
        comp('UiSprite', width=w, height=h, color=color, depth=depth),
        comp('Button', onClick=calls)], children=[ui_label('Text', (0, 0), text, size=size, w=w - 20, h=h - 10, depth=depth + 3)]
        + (children or []))


def uicall(target, component, method, argument=None):
    c = {'target': ref(target), 'component': component, 'method': method}
    if argument is not None:
        c['argument'] = argument
    return c


def chest_win_template():
    """The closed chest the chest panel shows first, over the battlefield: it opens under the finger and
    the tap removes it (ChestWin.OpenMe), the chest room showing in its place."""
    white = '#ffffff'
    face = ui_sprite('Chest', (0, 80), 620, 620, 'chest_closed', depth=16, extra=[
        comp('Button', pressedSprite='chest_open', hover=white, pressed=white,
             onClick=[uicall('closedChest', 'ChestWin', 'OpenMe')])])
    # The battlefield stays in sight, dimmed, so the chest stands out from the tower behind it.
    shade = ui_sprite('Shade', (0, 0), 3000, 3000, color='#000000b0', depth=1)
    return obj('ClosedChest', oid='closedChest', comps=[comp('Widget', width=1080, height=1920, depth=15), comp('ChestWin')],
               children=[shade, face, ui_label('TapHint', (0, -300), 'TAP TO OPEN', size=64, color='#ffe060', w=800, h=100, depth=17)])


def chest_panel_template():
    """The keys, hint and buttons of the chest panel (a child of the battle's ChestPanel, which holds the
    title and the leave button that the battle patches in as btnNoThanks). The chests themselves are
    the boxes of the chest room (loot_grid.json), which the battle patches in as the ChestRoom's grid."""
    keys = [ui_sprite('Key%d' % i, (-110 + 110 * i, 600), 100, 100, 'key', depth=14, oid='key%d' % i) for i in range(3)]
    coins = obj('Coins', pos=(0, -470, 0), children=[
        ui_sprite('Coin', (-90, 0), 80, 80, 'coin', depth=14),
        ui_label('Amount', (40, 0), '', size=64, color='#ffe060', w=220, h=90, depth=15, oid='chestCoins')])
    return obj('Chests', oid='chests', comps=[
        comp('Widget', width=1080, height=1920, depth=12),
        comp('ChestsManager', howMuchToOpenGroup=ref('howMuch'), miniChests=[ref('key%d' % i) for i in range(3)],
             btnAddKeys=ref('btnAddKeys')),
        comp('ChestRoom', coinsAmount=ref('chestCoins'), closedChest={'template': 'rewards/chest_win'},
             buttonGetAttempts=ref('btnAddKeys'))], children=keys + [
        coins,
        ui_label('HowMuch', (0, -590), 'Tap a chest: each key opens one', size=44, w=1000, depth=15, oid='howMuch'),
        ui_button('BtnAddKeys', (0, -590), '+3 KEYS (video)', [uicall('chests', 'ChestsManager', 'ShowAds')], w=560,
                  color='#a07a20', depth=14, oid='btnAddKeys', active=False)])


def shop_item(k):
    iid = 'item%d' % k
    col, row = k % 2, (k % SKINS_PER_PAGE) // 2
    pos = (-230 + 460 * col, 330 - 450 * row)
    overlay = ui_sprite('Locked', (0, 0), 400, 400, color='#0a0a14b0', depth=44, oid=iid + 'Lock', children=[
        ui_sprite('LockIcon', (0, 20), 150, 150, 'lock', depth=45),
        ui_label('Mark', (0, -110), '?', size=80, w=120, h=100, depth=46)])
    return obj('Item%d' % k, pos=(pos[0], pos[1], 0), oid=iid, comps=[
        comp('UiSprite', width=400, height=400, spriteName='shop_skin_%d' % k, color='#ffffff', depth=42),
        comp('Button', onClick=[uicall(iid, 'ShopItem', 'OnClick')]),
        comp('LockItem', typeLock='Shop', lockOnStart=True, useGlobalLock=False, itemIndex=2000 + k, localLockUI=ref(iid + 'Lock'),
             price=0, categoryName='skins'),
        comp('ShopItem', lockItem=ref(iid), icon=ref(iid))], children=[overlay])


def shop_template():
    pages = []
    for p in range(PLAYER_SKINS // SKINS_PER_PAGE):
        items = [shop_item(k) for k in range(p * SKINS_PER_PAGE, (p + 1) * SKINS_PER_PAGE)]
        pages.append(obj('Page%d' % p, oid='page%d' % p, active=(p == 0), children=items))
    page_count = len(pages)
    dots = []
    for p in range(page_count):
        x = (p - (page_count - 1) / 2) * 70
        dots.append(ui_sprite('DotBack%d' % p, (x, -415), 36, 36, color='#ffffff50', depth=42))
        dots.append(ui_sprite('Dot%d' % p, (x, -415), 36, 36, color='#ffe060', depth=43, oid='dot%d' % p, active=(p == 0)))
    panel = obj('ShopPanel', oid='shopPanel', active=False, comps=[
        comp('Widget', width=1080, height=1920, depth=40, blocksTouches=True),
        comp('PanelSwitch', hide=[ref('shopPanel')])], children=[
        ui_sprite('Dim', (0, 0), 1080, 1920, color='#141c30', depth=40),
        ui_label('Title', (0, 780), 'SKINS', size=110, w=900, h=150, depth=45),
        ui_sprite('MoneyCoin', (-90, 660), 70, 70, 'coin', depth=42),
        ui_label('Money', (40, 660), '0', size=60, color='#ffe060', w=260, h=80, depth=45, oid='shopMoney'),
        ] + pages + dots + [
        # The page arrows flank the page dots: beside the items they would touch the screen's edges.
        ui_button('Left', (-300, -415), '<', [uicall('shop', 'ShopManager', 'SkinsLeft')], w=150, h=104, color='#3a4a7a', size=72,
                  oid='pageLeft'),
        ui_button('Right', (300, -415), '>', [uicall('shop', 'ShopManager', 'SkinsRight')], w=150, h=104, color='#3a4a7a', size=72,
                  oid='pageRight'),
        ui_button('Buy', (0, -570), 'GET A RANDOM SKIN', [uicall('shop', 'ShopManager', 'RandomizeCategory')], w=760, h=160,
                  color='#3a9a3a', size=52, oid='btnBuy'),
        obj('Price', pos=(0, -690, 0), oid='btnGetIt', children=[
            ui_sprite('Coin', (-70, 0), 64, 64, 'coin', depth=43),
            ui_label('Amount', (40, 0), '0', size=56, color='#ffe060', w=220, h=80, depth=45, oid='priceLabel')]),
        ui_button('Back', (0, -820), 'BACK', [uicall('shopPanel', 'PanelSwitch', 'Switch')], w=420, h=120, color='#606060',
                  oid='shopBack'),
        # The frames: the chosen skin's, and the one that hops over the items during a draw.
        ui_sprite('Chosen', (0, 0), 430, 430, 'frame_chosen', depth=47, oid='chosenFrame'),
        ui_sprite('Selector', (0, 0), 440, 440, 'frame_draw', depth=48, oid='buySelector', active=False),
        ui_sprite('Block', (0, 0), 1080, 1920, color='#00000000', depth=50, oid='block', active=False, block=True),
    ])
    items = [ref('item%d' % k) for k in range(PLAYER_SKINS)]
    return obj('Shop', oid='shop', comps=[
        comp('Widget', width=1080, height=1920, depth=40),
        comp('PanelSwitch', show=[ref('shopPanel')]),
        comp('ShopManager', skinGroups=[ref('page%d' % p) for p in range(page_count)], dots=[ref('dot%d' % p) for p in range(page_count)],
             activeSkinSelector=ref('chosenFrame'), allSkins=items, btnBuy=ref('btnBuy'), btnGetIt=ref('btnGetIt'),
             priceLabel=ref('priceLabel'), block=ref('block'), categoryPrices=CATEGORY_PRICES, buySelector=ref('buySelector'),
             categories=items),
        comp('ShopPreset', shopOriginal=['shop_skin_%d' % k for k in range(PLAYER_SKINS)]),
        comp('ArtPreset', shopPreset=ref('shop'))], children=[panel])


def write_templates(stages_merlons):
    write('templates/rewards/skins.json', skin_manager_template(stages_merlons))
    write('templates/rewards/loot_chest.json', loot_chest_template())
    write('templates/rewards/loot_burst.json', loot_burst_template())
    write('templates/rewards/loot_grid.json', loot_grid_template())
    write('templates/rewards/chest_panel.json', chest_panel_template())
    write('templates/rewards/chest_win.json', chest_win_template())
    write('templates/rewards/shop.json', shop_template())


def merlons_per_stage():
    # Twelve battlements on the intact tower, two fewer per stage of ruin (make_battle_data.tower()).
    return [max(0, 12 - 2 * i) for i in range(TOWER_STAGES)]


if __name__ == '__main__':
    write_materials()
    write_flag_sprites()
    write_models()
    write_templates(merlons_per_stage())
