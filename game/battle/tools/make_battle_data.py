#!/usr/bin/env python3
"""Writes the battle's designer data: the battle scene (data/scenes/Battle.json), the mob templates
(data/templates/mobs/), the battle's effect templates and materials (data/templates/battle/), the mob
animator controllers (data/animators/mob_*.json) and the wave data (data/waves/).

The layout lives here as numbers and loops so that the four sides, the three roads of each and the
air grids stay consistent; the output is plain JSON that the engine loads and a designer can read.
Run from anywhere:  python3 game/battle/tools/make_battle_data.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from scene_json import call, comp, obj, ref, tpl, write  # noqa: E402,F401  (others import them from here too)

import battle_models as models  # noqa: E402


def mat(name):
    # A bare name is one of the battle's colours; a path names another subsystem's material.
    return name if '/' in name else 'templates/battle/materials/' + name


# The rewards' looks and skins (data/templates/rewards/, written by game/rewards/tools/make_rewards_data.py).
def rewards_mat(name):
    return 'templates/rewards/materials/' + name


def mesh(name, shape, material, pos=None, rot=None, scale=None, children=None, extra=None):
    comps = [comp('MeshRenderer', mesh=shape, materials=[mat(material)])] + (extra or [])
    return obj(name, pos, rot, scale, comps, children)


def look(frm, to):
    """Euler angles (degrees, engine order) that turn +Z from `frm` towards `to`."""
    dx, dy, dz = (to[i] - frm[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [pitch, yaw, 0]


# --------------------------------------------------------------------------------------------
# Materials (colours only: the renderer draws plain shaded shapes).

MATERIALS = {
    'stone': '#b8b2a4', 'stone1': '#aaa394', 'stone2': '#9c9484', 'stone3': '#8c8474', 'stone4': '#7a7264',
    'stone5': '#686052', 'stone6': '#544c40', 'crack': '#2e2a24', 'roof': '#7a3b2e', 'grass': '#5f9e4a',
    'road': '#c2a878', 'wood': '#8a5a32', 'iron': '#8d96a0', 'gold': '#e8c040', 'cloth_red': '#c83a30',
    'cloth_blue': '#3a62c8', 'skin_green': '#6cbf4a', 'skin_blue': '#4aa0d8', 'skin_red': '#d05a3a',
    'skin_grey': '#8a8a8a', 'skin_purple': '#8a4ac0', 'skin_orange': '#e08a30', 'skin_dark': '#3c3c4c',
    'tumor': '#d84aa0', 'eye': '#f4f0e0', 'chest': '#a0602a', 'defender': '#e0c8a0', 'cannon': '#303030',
    'sky_marker': '#ffffff',
}


def write_materials():
    for name, color in MATERIALS.items():
        write('templates/battle/materials/%s.json' % name, {'name': name, 'color': color})


# --------------------------------------------------------------------------------------------
# Animator controllers of the mobs. Every mob controller has the triggers the mob code sets:
# Run, Climb, Hit, Fly, Die, Flinch; bosses also ClimbHit, HitGround and SmithAttack. The strike clip
# ("Hit") marks the frame of the blow with AnimationEvents.EnemyHit. Flinch (a stroke the mob
# survives) reels a walking, climbing or flying figure for a moment and goes back to that motion; a
# second stroke during it starts it again.

FLINCH_SECONDS = 0.3
FLINCH_FROM = ('Run', 'Climb', 'Fly')

def mob_controller(strike_at, boss=False, run=0.6):
    states = [
        {'name': 'Run', 'length': run, 'loop': True},
        {'name': 'Climb', 'length': 0.8, 'loop': True},
        {'name': 'Fly', 'length': 0.5, 'loop': True},
        {'name': 'Hit', 'length': strike_at + 0.3, 'loop': True,
         'events': [{'time': strike_at, 'function': 'EnemyHit'}]},
        {'name': 'Die', 'length': 1.0},
    ]
    transitions = [{'trigger': s, 'to': s} for s in ('Run', 'Climb', 'Fly', 'Hit', 'Die')]
    for motion in FLINCH_FROM:
        states.append({'name': 'Flinch' + motion, 'length': FLINCH_SECONDS, 'exitTo': motion, 'canReenter': True})
        transitions.append({'trigger': 'Flinch', 'to': 'Flinch' + motion, 'from': [motion, 'Flinch' + motion]})
    if boss:
        states += [
            {'name': 'ClimbHit', 'length': 1.2, 'loop': True, 'events': [{'time': 0.9, 'function': 'Boss4Hit'}]},
            {'name': 'HitGround', 'length': 1.6, 'loop': True, 'events': [{'time': 1.1, 'function': 'Boss1Hit'}]},
            {'name': 'SmithAttack', 'length': 1.4, 'loop': True, 'events': [{'time': 1.0, 'function': 'Boss3Hit'}]},
        ]
        transitions += [{'trigger': s, 'to': s} for s in ('ClimbHit', 'HitGround', 'SmithAttack')]
    return {'defaultState': 'Run', 'states': states, 'transitions': transitions}


def write_animators():
    write('animators/mob_basic.json', mob_controller(0.4))
    write('animators/mob_strong.json', mob_controller(0.6, run=0.8))
    write('animators/mob_boss.json', mob_controller(0.8, boss=True, run=1.0))


# --------------------------------------------------------------------------------------------
# Mob templates: root (Enemy) > Pivot (shrink tween; turned to the waypoint's heading) > Model
# (Animator, AnimationEvents, one collider from the feet to the top of the head, with EnemyRef) >
# Rig (the figure of battle_models, scaled by the mob's size; armour pieces ride on its parts) and
# extra parts; hit-point text above the head where the designer wants one.
# One collider per mob: crowds of mobs cost the physics broadphase per collider pair.
# Each mob type has its own controller (animators/mob_<type>.json): the states and event times of
# its kind (basic, strong, boss) with clips fitted to its build.

def mob_template(name, build, style, kind, size=1.0, speed_tmp=1.0, armour=0, armour_material='iron', hp_text=False,
                 is_boss=False, is_boss1=False, immortal=False, extras=None, extra_parts=None):
    body_h = 1.8 * size
    pieces = models.armour_set(build, armour, armour_material)
    controller = 'mob_' + name.lower()
    base = {'basic': mob_controller(0.4), 'strong': mob_controller(0.6, run=0.8),
            'boss': mob_controller(0.8, boss=True, run=1.0)}[kind]
    write('animators/%s.json' % controller, models.with_tracks(base, build.rest(), style))
    rig = models.figure(build, extras, pieces)
    rig['scale'] = size
    model = obj('Model', oid='model', comps=[
        comp('Animator', controller='animators/' + controller),
        comp('AnimationEvents', me=ref('mob'), whereBoss1Hit=ref('blowPoint')),
        comp('BoxCollider', center=[0, body_h / 2, 0], size=[0.9 * size, body_h, 0.8 * size]),
        comp('EnemyRef', me=ref('mob')),
    ], children=[rig] + (extra_parts or []) + [obj('BlowPoint', pos=(0, 1.0 * size, 1.2 * size), oid='blowPoint')])
    pivot = obj('Pivot', oid='pivot', comps=[
        comp('TweenScale', enabled=False, **{'from': [1, 1, 1], 'to': [0.8, 0.8, 0.8], 'duration': 0.35,
                                             'easing': 'OutQuad', 'ignoreTimeScale': False})],
        children=[model])
    children = [pivot]
    enemy = dict(pivot=ref('pivot'), model=ref('model'), animator=ref('model'), speedTmp=speed_tmp,
                 armors=[ref(piece['id']) for _, piece in pieces], tweenScale=ref('pivot'), isBoss=is_boss,
                 isBoss1=is_boss1, isImmortal=immortal)
    if hp_text:
        children.append(obj('HpBar', pos=(0, body_h + 0.6 * size, 0), children=[
            obj('HpText', oid='hpText', comps=[comp('WorldText', text='1', size=0.6 * size, color='#ffffff')])]))
        enemy['hpTxt'] = ref('hpText')
    root = obj(name, oid='mob', comps=[comp('Enemy', **enemy)], children=children)
    return root


def ears(b, skin, length=0.9, spread=70):
    h = b.head
    return [mesh('Ear' + s, 'cone', skin, pos=(x * h * 0.95, h * 1.15, -h * 0.1), rot=(0, 0, -x * spread),
                 scale=(h * 0.55, h * length, h * 0.3)) for s, x in (('L', -1), ('R', 1))]


def write_mob_templates():
    B, S = models.Build, models.Style
    # Ordinary mobs (one hit point each, whatever the wave says).
    # Goblin: small, hunched, big head and ears, a dagger.
    g = B('skin_green', rewards_mat('enemy'), leg=0.52, torso=0.58, width=0.6, depth=0.42, head=0.3, arm=0.5, arm_w=0.15,
          leg_w=0.17, hunch=14)
    write('templates/mobs/goblin.json', mob_template('Goblin', g, S(stride=34, swing=34, lean=14), 'basic', extras={
        models.HEAD: ears(g, 'skin_green') + [mesh('Nose', 'cone', 'skin_green', pos=(0, g.head * 0.85, g.head * 0.95),
                                                   rot=(90, 0, 0), scale=(0.12, 0.2, 0.12))],
        models.ARM_R: models.held_in_hand(g, [mesh('Dagger', 'wedge', 'iron', pos=(0, 0, 0.18), scale=(0.05, 0.06, 0.32))])}))
    # Runner: lean and long-legged with a headband; spawns immortal (the first node of every road lifts it).
    r = B('skin_blue', rewards_mat('enemy'), leg=0.9, torso=0.52, width=0.44, depth=0.3, head=0.2, arm=0.58, arm_w=0.12,
          leg_w=0.14, hunch=10)
    write('templates/mobs/runner.json', mob_template('Runner', r, S(stride=48, swing=50, bob=0.08, lean=22, twist=10), 'basic',
                                                     size=0.8, speed_tmp=1.2, immortal=True, extras={
        models.HEAD: [mesh('Band', 'cylinder', 'cloth_red', pos=(0, r.head * 1.25, 0), scale=(r.head * 2.1, 0.03, r.head * 2.1)),
                      mesh('Tail', 'roundedbox', 'cloth_red', pos=(0, r.head * 1.15, -r.head * 1.3), rot=(-30, 0, 0),
                           scale=(0.08, 0.04, 0.3))]}))
    # Brute: broad shoulders, long arms, a small head and a club.
    br = B('skin_red', rewards_mat('enemy'), leg=0.55, torso=0.78, width=0.95, depth=0.6, head=0.19, arm=0.72, arm_w=0.25,
           leg_w=0.26, hunch=12)
    write('templates/mobs/brute.json', mob_template('Brute', br, S(stride=24, swing=22, bob=0.04, lean=12, heavy=True), 'basic',
                                                    size=1.2, speed_tmp=0.85, extras={
        models.HEAD: [mesh('Jaw', 'roundedbox', 'skin_red', pos=(0, br.head * 0.55, br.head * 0.45), scale=(br.head * 1.8, br.head * 0.8, br.head * 1.2))],
        models.ARM_R: models.held_in_hand(br, [mesh('Club', 'cone', 'wood', pos=(0, 0.05, 0.32), rot=(-80, 0, 0), scale=(0.22, 0.7, 0.22))])}))
    # Strong mobs: one armour piece per hit point above 1 (SetArmor takes off the rest).
    k = B('skin_grey', rewards_mat('enemy'), leg=0.7, torso=0.68, width=0.68, depth=0.44, head=0.23, arm=0.6, arm_w=0.18, leg_w=0.2)
    write('templates/mobs/knight.json', mob_template('Knight', k, S(stride=28, swing=20, lean=6), 'strong', size=1.1,
                                                     speed_tmp=0.9, armour=6, hp_text=True, extras={
        models.ARM_R: models.held_in_hand(k, [mesh('Blade', 'box', 'iron', pos=(0, 0, 0.42), scale=(0.05, 0.05, 0.7)),
                               mesh('Guard', 'box', 'gold', pos=(0, 0, 0.08), scale=(0.28, 0.05, 0.05))])}))
    o = B('skin_orange', rewards_mat('enemy'), leg=0.58, torso=0.82, width=1.0, depth=0.78, head=0.2, arm=0.68, arm_w=0.28,
          leg_w=0.3, hunch=8, torso_shape='sphere')
    write('templates/mobs/ogre.json', mob_template('Ogre', o, S(stride=22, swing=18, bob=0.05, lean=8, heavy=True), 'strong',
                                                   size=1.35, speed_tmp=0.8, armour=7, hp_text=True, extras={
        models.HEAD: [mesh('Tusk' + s, 'cone', 'eye', pos=(x * o.head * 0.45, o.head * 0.55, o.head * 0.85), rot=(-20, 0, 0),
                           scale=(0.06, 0.16, 0.06)) for s, x in (('L', -1), ('R', 1))],
        models.ARM_R: models.held_in_hand(o, [mesh('Club', 'cone', 'wood', pos=(0, 0.05, 0.4), rot=(-80, 0, 0), scale=(0.3, 0.9, 0.3))])}))
    write_boss_templates()


# ---- Bosses, by MobInfo.templateIndex: 0 tumour boss, 1 teleporter, 2 splitter, 3 the boss whose
# hit points follow GetHPForJapan. Each carries its behaviour (game/hazards) and a look of its own:
# the tumour boss is the biggest, purple and fat, with pink tumours on its back and head (the camera
# sees the mobs' backs); the teleporter is tall, robed and pale blue with a pointed hat, with a flash
# where it lands; the splitter is squat, lime and slimy with a green aura; the samurai is dark, in red
# lacquered armour, horned in gold, with a long blade.

def hz_mat(name):
    return 'templates/hazards/materials/' + name


def particles(name, color, oid, rate=30, size=(0.4, 0.8), life=0.6, radius=1.0, pos=None, active=None):
    return obj(name, pos=pos, oid=oid, active=active, comps=[
        comp('ParticleSystem', duration=1, loop=True, playOnAwake=True, startLifetime=life, startSpeed=[0.3, 1.2],
             startSize=list(size), startColor=color, gravityModifier=-0.1, rateOverTime=rate, shape='Sphere',
             shapeRadius=radius, blend='Additive')])


def write_boss_templates():
    B, S = models.Build, models.Style
    spots = [(-0.75, 1.7, -1.05), (0.8, 1.25, -1.05), (0.0, 2.3, -1.0), (0.0, 3.9, -0.3)]
    tumours = [obj('Tumor%d' % i, pos=p, scale=0.55, oid='tumor%d' % i, comps=[
        comp('MeshRenderer', mesh='sphere', materials=[hz_mat('tumor_ok')]), comp('SphereCollider', radius=0.5),
        comp('Tumor', particleTouched=ref('tumorGlow%d' % i))], children=[
        particles('Glow', '#fff35a', 'tumorGlow%d' % i, rate=25, size=(0.3, 0.6), life=0.4, radius=0.4, active=False)])
        for i, p in enumerate(spots)]
    fat = B('skin_purple', 'skin_purple', leg=0.5, torso=0.9, width=1.05, depth=0.95, head=0.24, arm=0.7, arm_w=0.3, leg_w=0.32,
            hunch=10, torso_shape='sphere')
    boss1 = mob_template('TumorBoss', fat, S(stride=18, swing=16, bob=0.05, lean=8, heavy=True), 'boss', size=2.0, speed_tmp=0.7,
                         hp_text=True, is_boss=True, is_boss1=True, extra_parts=tumours, extras={
        models.HEAD: [mesh('Brow', 'roundedbox', 'skin_purple', pos=(0, fat.head * 1.35, fat.head * 0.55), scale=(fat.head * 1.9, 0.08, 0.12))]})
    # The tracing alone kills it: the tumour game is the way to beat it fast.
    boss1['components'].append(comp('Boss1', maxGames=1, tumors=[ref('tumor%d' % i) for i in range(len(spots))],
                                     tumorOk=hz_mat('tumor_ok'), tumorTouched=hz_mat('tumor_touched'),
                                     tumorExploded=hz_mat('tumor_exploded'), particleExplode=tpl('hazards/tumor_burst')))
    write('templates/mobs/boss_tumor.json', boss1)

    tall = B('skin_blue', 'skin_blue', leg=0.78, torso=0.68, width=0.5, depth=0.34, head=0.21, arm=0.74, arm_w=0.13, leg_w=0.15)
    robe = tall.leg + tall.torso * 0.6
    boss2 = mob_template('Teleporter', tall, S(stride=20, swing=12, bob=0.03, lean=4), 'boss', size=1.8, speed_tmp=0.8,
                         hp_text=True, is_boss=True, extras={
        models.BODY: [mesh('Robe', 'cone', 'cloth_blue', pos=(0, tall.torso * 0.6 - robe / 2, 0), scale=(tall.width * 1.7, robe, tall.width * 1.5))],
        models.HEAD: [mesh('Hat', 'cone', 'cloth_blue', pos=(0, tall.head * 2.4, 0), scale=(tall.head * 2.6, tall.head * 3.0, tall.head * 2.6)),
                      mesh('Brim', 'cylinder', 'cloth_blue', pos=(0, tall.head * 1.3, 0), scale=(tall.head * 3.4, 0.02, tall.head * 3.4))],
        models.ARM_R: models.held_in_hand(tall, [mesh('Staff', 'cylinder', 'wood', pos=(0, 0.2, 0.05), scale=(0.06, 0.6, 0.06)),
                                  mesh('Orb', 'sphere', 'skin_blue', pos=(0, 0.85, 0.05), scale=0.18)])})
    # The flash marks where it lands; it leaves the boss when the boss wakes up.
    boss2['children'].append(particles('TeleportFlash', '#7ff0ff', 'flash', rate=60, size=(0.6, 1.4), life=0.5, radius=1.4))
    boss2['components'].append(comp('Boss2', myParticle=ref('flash')))
    write('templates/mobs/boss_teleporter.json', boss2)

    squat = B('skin_green', 'skin_green', leg=0.3, torso=0.75, width=1.35, depth=1.15, head=0.27, arm=0.45, arm_w=0.2, leg_w=0.26,
              torso_shape='sphere')
    boss3 = mob_template('Splitter', squat, S(stride=26, swing=30, bob=0.1, lean=4, heavy=True), 'boss', size=1.6, speed_tmp=0.8,
                         hp_text=True, is_boss=True, extras={
        models.BODY: [mesh('Blob%d' % i, 'sphere', 'skin_green', pos=p, scale=0.38) for i, p in
                      enumerate([(-0.55, 0.25, -0.25), (0.55, 0.35, -0.15), (0, 0.2, -0.5)])]})
    boss3['children'].append(particles('Aura', '#80ff60', 'aura', rate=25, size=(0.4, 0.9), life=0.8, radius=1.2, pos=(0, 1.2, 0)))
    boss3['components'].append(comp('Boss3', myParticle=ref('aura')))
    write('templates/mobs/boss_splitter.json', boss3)

    sam = B('skin_dark', 'skin_dark', leg=0.7, torso=0.72, width=0.76, depth=0.48, head=0.24, arm=0.64, arm_w=0.2, leg_w=0.22)
    boss4 = mob_template('Samurai', sam, S(stride=26, swing=14, lean=6), 'boss', size=1.9, speed_tmp=0.75, armour=3,
                         armour_material='cloth_red', hp_text=True, is_boss=True, extras={
        models.HEAD: [mesh('Horn' + s, 'cone', 'gold', pos=(x * sam.head * 0.7, sam.head * 2.0, sam.head * 0.35), rot=(-15, 0, -x * 28),
                           scale=(0.1, 0.45, 0.06)) for s, x in (('L', -1), ('R', 1))],
        models.ARM_R: models.held_in_hand(sam, [mesh('Katana', 'box', 'iron', pos=(0, 0, 0.6), scale=(0.04, 0.07, 1.0)),
                                 mesh('Hilt', 'cylinder', 'cloth_red', pos=(0, 0, 0.0), rot=(90, 0, 0), scale=(0.06, 0.12, 0.06))])})
    boss4['components'].append(comp('Boss4'))
    write('templates/mobs/boss_japan.json', boss4)


def write_effect_templates():
    # The crack effect at a tower spot when its model changes; it goes after half a second.
    write('templates/battle/crack.json', obj('Crack', comps=[
        comp('ParticleSystem', duration=0.4, loop=False, playOnAwake=True, startLifetime=0.6, startSpeed=[1.5, 3],
             startSize=[0.25, 0.5], startColor='#7a7060', gravityModifier=1, rateOverTime=0,
             bursts=[{'time': 0, 'count': 14}], shape='Hemisphere', shapeRadius=0.8),
        comp('HitEffect')]))
    # The damage marker of a tower hit: a short burst and, for blows above 1, "-" and the damage.
    write('templates/battle/hit_marker.json', obj('HitMarker', comps=[
        comp('ParticleSystem', duration=0.3, loop=False, playOnAwake=True, startLifetime=0.4, startSpeed=[2, 4],
             startSize=[0.2, 0.35], startColor='#ffcc33', rateOverTime=0, bursts=[{'time': 0, 'count': 10}]),
        comp('HitEffect', text=ref('markerText'))], children=[
        obj('Text', pos=(0, 0.8, 0), oid='markerText', comps=[comp('WorldText', text='', size=0.9, color='#ff4040')])]))
    # A stroke landing on a mob: a quick spray of bright sparks and the lost point floating up.
    # Sparks and number are blended, not added: added light vanishes into sunlit sand and snow. The
    # number stands on a dark copy of itself for the same reason.
    write('templates/battle/strike.json', obj('Strike', comps=[
        comp('ParticleSystem', duration=0.2, loop=False, playOnAwake=True, startLifetime=[0.2, 0.35], startSpeed=[3, 6],
             startSize=[0.16, 0.32], startColor='#ffc830', rateOverTime=0, bursts=[{'time': 0, 'count': 14}],
             shape='Sphere', shapeRadius=0.1),
        comp('HitEffect', text=ref('strikeText'), shadow=ref('strikeShadow'))], children=[
        obj('Text', pos=(0, 0.5, 0), oid='strikeTextRoot', comps=[
            comp('TweenPosition', duration=0.5, easing='OutCubic', **{'from': [0, 0.5, 0], 'to': [0, 1.6, 0]})], children=[
            obj('Shadow', pos=(0.06, -0.06, 0.05), oid='strikeShadow', comps=[comp('WorldText', text='', size=1.0, color='#2a1400d0')]),
            obj('Number', oid='strikeText', comps=[comp('WorldText', text='', size=1.0, color='#ffffff')])])]))
    # A mob falling: a burst of dust and embers, heavier than a strike.
    write('templates/battle/kill_burst.json', obj('KillBurst', comps=[
        comp('ParticleSystem', duration=0.3, loop=False, playOnAwake=True, startLifetime=[0.3, 0.5], startSpeed=[4, 8],
             startSize=[0.3, 0.6], startColor='#ff7a1a', gravityModifier=1.5, rateOverTime=0,
             bursts=[{'time': 0, 'count': 26}], shape='Sphere', shapeRadius=0.3),
        comp('HitEffect')]))
    # The win panel's wallet counter and the coins that fly to it from the won amount (the scene
    # points `from` at the amount's label); the counter bumps as each coin lands.
    coins = [obj('Coin%d' % i, oid='rewardCoin%d' % i, active=False, comps=[
        comp('UiSprite', spriteName='coin', width=96, height=96, depth=26)]) for i in range(8)]
    write('templates/battle/reward_coins.json', obj('RewardCoins', comps=[
        comp('RewardCoins', coins=[ref(c['id']) for c in coins], to=ref('walletIcon'), counter=ref('walletCount'),
             pop=ref('wallet'))], children=[
        obj('Wallet', pos=(-330, 760, 0), oid='wallet', comps=[
            comp('Widget', width=300, height=90, depth=12),
            comp('TweenScale', enabled=False, duration=0.2, easing='OutBack', **{'from': [1.25, 1.25, 1], 'to': [1, 1, 1]})],
            children=[
            obj('Icon', pos=(-100, 0, 0), oid='walletIcon', comps=[comp('UiSprite', spriteName='coin', width=84, height=84, depth=13)]),
            label('Count', (50, 0), '0', size=56, w=200, color='#ffe060', oid='walletCount', depth=13, align='MiddleLeft')]),
    ] + coins))


# --------------------------------------------------------------------------------------------
# The battle scene.

WALL = 3.8          # half width of the tower
TOP = 14.0          # height of the tower top
SPAWN_Z = -26.0
ROAD_X = (-6.0, 0.0, 6.0)
FOOT_X = (-2.2, 0.0, 2.2)
AIR_X = (-4.0, 0.0, 4.0)
AIR_Y = (3.0, 5.5, 8.0, 10.5, 13.0)
AIR_Z = -16.0


def waypoint(name, oid, pos, state='Move', nxt=(), immortal=False, speed=1.0, color='#ffffff'):
    fields = {'animState': state, 'nextWaypoints': [ref(n) for n in nxt], 'colorForEditor': color}
    if immortal:
        fields['isImmortal'] = True
    if speed != 1.0:
        fields['speedMultiplier'] = speed
    return obj(name, pos=pos, oid=oid, comps=[comp('WayPoint', **fields)])


def hazard(path, name, oid, pos=None, active=None, fields=None):
    """A copy of a template of another subsystem, with field patches that wire it into the scene."""
    o = {'template': path, 'name': name, 'id': oid}
    if active is not None:
        o['active'] = active
    if pos is not None:
        o['position'] = [round(v, 4) for v in pos]
    if fields:
        o['components'] = [comp(t, **f) for t, f in fields.items()]
    return o


def side_frame(s):
    p = 's%d_' % s
    nodes = [waypoint('Spawn', p + 'spawn', (0, 0, SPAWN_Z), nxt=[p + 'r%d_a' % r for r in range(3)], color='#40ff40')]
    for r in range(3):
        q = p + 'r%d_' % r
        # a: the road's first node lifts the runners' immortality; b: the foot of the wall, where
        # mobs start climbing (slower); c: the top edge; d: a step onto the top, the end of the path.
        nodes += [
            waypoint('Road%d_A' % r, q + 'a', (ROAD_X[r], 0, -17.0), nxt=[q + 'b'], immortal=True),
            waypoint('Road%d_B' % r, q + 'b', (FOOT_X[r], 0, -WALL - 0.5), state='Climb', nxt=[q + 'c'], color='#ffaa00'),
            waypoint('Road%d_C' % r, q + 'c', (FOOT_X[r], TOP + 0.3, -WALL - 0.5), state='Move', nxt=[q + 'd'], speed=0.7),
            waypoint('Road%d_D' % r, q + 'd', (FOOT_X[r], TOP + 0.3, -WALL + 0.7), speed=0.5, color='#ff4040'),
        ]
    air = []
    for c in range(3):
        top = p + 'air%d_top' % c
        gate = p + 'air%d_gate' % c
        nodes.append(waypoint('AirTop%d' % c, top, (AIR_X[c] * 0.5, TOP + 0.5, -WALL + 0.6), color='#ff4040'))
        # Every flyer passes its column's gate on the way to the top: the gate lifts the runners'
        # immortality for flyers as the roads' first nodes do for walkers.
        nodes.append(waypoint('AirGate%d' % c, gate, (AIR_X[c] * 0.9, 8.0, AIR_Z + 2.5), state='Fly', nxt=[top], immortal=True,
                              color='#40c0ff'))
        for h in range(5):
            nodes.append(waypoint('Air%d_%d' % (c, h), p + 'air%d_%d' % (c, h), (AIR_X[c], AIR_Y[h], AIR_Z), state='Fly', nxt=[gate],
                                  color='#40c0ff'))
        air.append({'whereToSpawn': [ref(p + 'air%d_%d' % (c, h)) for h in range(5)]})
    # The wall cannon of this side, hidden until rolled on; it slides along the wall in front of it.
    bomb = hazard('hazards/bomb_spawner', 'BombSpawner', p + 'bombs', pos=(0, TOP * 0.55, -WALL - 1.2), active=False,
                  fields={'BombSpawner': {'side': s}})
    roads = [mesh('Path%d' % r, 'box', 'road', pos=((ROAD_X[r] + FOOT_X[r]) / 2, 0.01, (-17 - WALL) / 2),
                  rot=(0, math.degrees(math.atan2(FOOT_X[r] - ROAD_X[r], -WALL + 17)), 0),
                  scale=(1.6, 0.02, math.hypot(FOOT_X[r] - ROAD_X[r], 17 - WALL))) for r in range(3)]
    frame = obj('Side%d' % s, rot=(0, -90 * s, 0), oid=p + 'frame', children=nodes + [bomb] + roads)
    return frame, air


def tower_trim(stage, height, merlon_count, merlons_left, merlon_spots):
    """Stone work around the skinned walls: plinth, string course, cornice, corner quoins, arrow slits
    and the door on the front, and the ruin of later stages (broken cornice, merlon stubs, holes,
    rubble at the foot, the door hanging loose)."""
    w = 2 * WALL
    parts = [mesh('Plinth', 'roundedbox', 'stone3', pos=(0, 0.4, 0), scale=(w + 0.5, 0.8, w + 0.5)),
             mesh('Course', 'box', 'stone2', pos=(0, height * 0.5, 0), scale=(w + 0.16, 0.24, w + 0.16))]
    # The cornice in eight lengths, two a side; every stage of ruin breaks one more.
    sides = [((0, -1), 0), ((1, 0), 90), ((0, 1), 180), ((-1, 0), 270)]
    k = 0
    for (nx, nz), ang in sides:
        for half in (-1, 1):
            k += 1
            if k <= stage:
                continue
            along = half * w / 4
            px, pz = nx * (WALL + 0.12) + (along if nz else 0), nz * (WALL + 0.12) + (along if nx else 0)
            parts.append(mesh('Cornice%d' % k, 'box', 'stone2', pos=(px, height - 0.2, pz), rot=(0, ang, 0),
                              scale=(w / 2 + 0.12, 0.4, 0.3)))
    # Quoins: corner stones, long and short by turns, up to the cornice.
    for cx, cz in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        y, n = 0.8, 0
        while y < height - 0.6:
            long_way = n % 2 == 0
            parts.append(mesh('Quoin', 'roundedbox', 'stone1', pos=(cx * (WALL - 0.25 + (0.2 if long_way else 0)), y + 0.3, cz * (WALL - 0.25 + (0 if long_way else 0.2))),
                              scale=(0.9 if long_way else 0.55, 0.55, 0.55 if long_way else 0.9)))
            y, n = y + 0.62, n + 1
    # Arrow slits on every face.
    for (nx, nz), ang in sides:
        for y in (height * 0.62, height * 0.84):
            parts.append(mesh('Slit', 'box', 'crack', pos=(nx * (WALL + 0.01), y, nz * (WALL + 0.01)), rot=(0, ang, 0), scale=(0.28, 1.3, 0.05)))
    # The door on the front face, in its stone arch; it hangs loose in the last stages.
    loose = stage >= 5
    door = [mesh('Arch', 'cylinder', 'stone4', pos=(0, 2.6, -WALL - 0.04), rot=(90, 0, 0), scale=(2.7, 0.05, 2.7)),
            mesh('Jamb', 'box', 'stone4', pos=(0, 1.3, -WALL - 0.04), scale=(2.7, 2.6, 0.1)),
            mesh('Leaf', 'roundedbox', 'wood', pos=(0, 1.3, -WALL - 0.1), rot=(0, 0, 6 if loose else 0), scale=(2.1, 2.6, 0.12)),
            mesh('Top', 'cylinder', 'wood', pos=(0, 2.6, -WALL - 0.1), rot=(90, 0, 0), scale=(2.1, 0.06, 2.1))]
    door += [mesh('Band%d' % b, 'box', 'iron', pos=(0, y, -WALL - 0.17), rot=(0, 0, 6 if loose else 0), scale=(2.12, 0.14, 0.03))
             for b, y in enumerate((0.6, 1.9))]
    door.append(mesh('Ring', 'sphere', 'gold', pos=(0.6, 1.3, -WALL - 0.18), scale=0.16))
    parts.append(obj('Door', pos=(0, 0.75, 0), children=door))
    # Stubs where battlements fell.
    for k in range(max(0, merlons_left), merlon_count):
        x, z = merlon_spots[k]
        parts.append(mesh('Stub%d' % k, 'roundedbox', 'stone4', pos=(x, height + 0.12, z), rot=(0, 17 * k, 4 * (k % 3) - 4), scale=(0.9, 0.3, 0.8)))
    # Holes knocked into the walls, with rubble piling up at the foot.
    for k in range(max(0, stage - 1) * 2):
        face = (k + 1) % 4
        (nx, nz), ang = sides[face]
        along = ((k * 29) % 5 - 2) * 1.1
        y = 3.5 + ((k * 41) % 8)
        parts.append(mesh('Hole%d' % k, 'roundedbox', 'crack', pos=(nx * (WALL + 0.02) + (along if nz else 0), y, nz * (WALL + 0.02) + (along if nx else 0)),
                          rot=(0, ang, 20 * (k % 3) - 20), scale=(0.9 + 0.2 * (k % 2), 0.7, 0.12)))
    for k in range(stage * 4):
        face = k % 4
        (nx, nz), _ = sides[face]
        along = ((k * 37) % 9 - 4) * 0.8
        out = WALL + 0.5 + ((k * 13) % 4) * 0.35
        size = 0.35 + 0.12 * ((k * 7) % 4)
        parts.append(mesh('Rubble%d' % k, 'roundedbox', 'stone%d' % (2 + k % 4),
                          pos=(nx * out + (along if nz else 0), size * 0.4, nz * out + (along if nx else 0)),
                          rot=(11 * k, 23 * k, 7 * k), scale=(size, size * 0.8, size * 1.1)))
    return parts


def tower():
    stages = []
    for i in range(7):
        m = rewards_mat('tower%d' % i)
        height = TOP - 0.25 * i
        parts = [mesh('Walls', 'box', m, pos=(0, height / 2, 0), scale=(2 * WALL, height, 2 * WALL))]
        parts[0]['id'] = 'towerWalls%d' % i
        # Battlements: fewer with every stage of ruin.
        merlons = [(x, z) for x in (-3.2, -1.1, 1.1, 3.2) for z in (-3.2, 3.2)] + [(x, z) for x in (-3.2, 3.2) for z in (-1.1, 1.1)]
        for k, (x, z) in enumerate(merlons[: max(0, len(merlons) - 2 * i)]):
            parts.append(mesh('Merlon%d' % k, 'box', m, pos=(x, height + 0.45, z), scale=(1.0, 0.9, 1.0)))
            parts[-1]['id'] = 'towerMerlon%d_%d' % (i, k)
        # Cracks and holes: more with every stage.
        for k in range(i * 2):
            face = k % 4
            ang = [0, 90, 180, 270][face]
            x = ((k * 37) % 5 - 2) * 1.2
            y = 2 + ((k * 53) % 10)
            dx, dz = [(x, -WALL - 0.01), (WALL + 0.01, x), (-x, WALL + 0.01), (-WALL - 0.01, -x)][face]
            parts.append(mesh('Crack%d' % k, 'box', rewards_mat('crack'), pos=(dx, y, dz), rot=(0, ang, 25 * ((k % 3) - 1)),
                              scale=(0.5 + 0.2 * (k % 3), 1.4, 0.05)))
        parts += tower_trim(i, height, len(merlons), len(merlons) - 2 * i, merlons)
        stages.append(obj('Model%d' % i, oid='towerModel%d' % i, active=(i == 0), children=parts))
    flags = []
    for k, (x, z) in enumerate([(-3.3, -3.3), (3.3, -3.3), (3.3, 3.3), (-3.3, 3.3)]):
        flags.append(obj('Flag%d' % k, pos=(x, TOP + 0.5, z), oid='flag%d' % k, comps=[comp('Flag')], children=[
            obj('PoleAndCloth', rot=(0, 45 + 90 * k, 0), oid='flagCloth%d' % k, comps=[comp(
                'MeshRenderer', mesh='models/rewards/flag', materials=[rewards_mat('flag_pole'), rewards_mat('flag_cloth')])])]))
    spots = [obj('CrackSpot%d' % k, pos=p, oid='crackSpot%d' % k)
             for k, p in enumerate([(0, 9, -WALL - 0.2), (WALL + 0.2, 7, 0), (0, 8, WALL + 0.2), (-WALL - 0.2, 10, 0)])]
    chest = dict(tpl_obj('rewards/loot_chest'), id='lootChest', position=[0, TOP + 0.05, 0])
    chest_marker = obj('ChestMarker', pos=(0, TOP + 2.2, 0), oid='chestMarker')
    # The defender faces the camera side, where the mobs come from (the figure turns with the camera).
    d = models.Build('defender', rewards_mat('player'), leg=0.62, torso=0.6, width=0.56, depth=0.36, head=0.24, arm=0.52,
                     arm_w=0.15, leg_w=0.17, boots='wood')
    write('animators/tower_player.json', models.defender_controller(d))
    rig = models.figure(d, extras={
        models.HEAD: [obj('Crown', pos=(0, d.head * 1.9, 0), oid='crown', children=[
            mesh('Band', 'cylinder', 'gold', scale=(d.head * 2.0, 0.07, d.head * 2.0))] + [
            mesh('Point%d' % k, 'cone', 'gold', pos=(0.2 * math.sin(k * math.pi / 2.5), 0.12, 0.2 * math.cos(k * math.pi / 2.5)),
                 scale=(0.08, 0.16, 0.08)) for k in range(5)])],
        models.BODY: [mesh('Cape', 'roundedbox', 'cloth_red', pos=(0, d.torso * 0.35, -d.depth * 0.62), rot=(-6, 0, 0),
                           scale=(d.width * 0.95, d.torso * 1.25, 0.05))],
        models.ARM_R: models.held_in_hand(d, [mesh('Sword', 'box', 'iron', pos=(0, 0, 0.45), scale=(0.06, 0.04, 0.75)),
                                              mesh('Guard', 'box', 'gold', pos=(0, 0, 0.08), scale=(0.26, 0.05, 0.05))]),
        models.ARM_L: models.held_in_hand(d, [mesh('Shield', 'cylinder', 'cloth_blue', pos=(-0.12, 0.1, 0.05), rot=(0, 0, 90),
                                                   scale=(0.5, 0.04, 0.5))])})
    rig['rotation'] = [0, 180, 0]
    figure = obj('FigurePose', pos=(0, TOP + 0.5, 1.8), oid='figurePose', children=[
        obj('Defender', oid='defender', comps=[
            comp('Animator', controller='animators/tower_player'),
            comp('TowerPlayer', animator=ref('defender'), crown=ref('crown'))], children=[rig])])
    poses = [obj('PlayerOk', pos=(0, TOP + 0.5, 1.8), oid='playerOk'), obj('PlayerLost', pos=(1.6, TOP + 0.5, 2.6), oid='playerLost')]
    return obj('Tower', oid='tower', comps=[
        comp('Tower', maxHP=10, hitEffectX=-(WALL + 0.6), hpFill=ref('towerHpFill'), towerModels=[ref('towerModel%d' % i) for i in range(7)],
             placesDestroy=[ref('crackSpot%d' % k) for k in range(4)], particleDestroy=tpl('battle/crack'),
             hitEffect=tpl('battle/hit_marker'), flags=[ref('flag%d' % k) for k in range(4)], myChest=ref('lootChest'),
             chestScript=ref('Tower/LootChest/Box')),
        comp('BoxCollider', center=[0, TOP / 2, 0], size=[2 * WALL, TOP, 2 * WALL])],
        children=stages + flags + spots + [chest, chest_marker, figure] + poses)


# The tower's stone work (tower_trim()) in the location's colour: each palette tints these shades.
TRIM = ['stone', 'stone1', 'stone2', 'stone3', 'stone4', 'stone5', 'stone6', 'crack']


def trim_slots():
    return [{'material': mat(name), 'color': MATERIALS[name]} for name in TRIM]


def tower_layer_refs():
    """The renderers whose meshes a location look swaps: per tower stage its walls, then its battlements."""
    refs = []
    for i in range(7):
        refs.append(ref('towerWalls%d' % i))
        refs += [ref('towerMerlon%d_%d' % (i, k)) for k in range(max(0, 12 - 2 * i))]
    return refs


def camera_rig():
    cam = (0.0, 10.0, -37.0)
    target = (0.0, 7.0, -6.0)
    poses = {
        'CamBase': (cam, target),
        'CamWin': ((0.0, 21.0, -20.0), (0.0, TOP, 0.0)),
        'CamBonus': ((0.0, 17.0, -28.0), (0.0, TOP * 0.7, 0.0)),
        'CamLose': ((0.0, 15.0, -32.0), (0.0, TOP * 0.5, 0.0)),
    }
    children = [obj('Main Camera', pos=cam, rot=look(cam, target), oid='mainCamera', tag='MainCamera', comps=[
        comp('Camera', fieldOfView=52, nearClipPlane=0.3, farClipPlane=400, clearFlags='Skybox', backgroundColor='#8fc6ea'),
        comp('Skybox', material=rewards_mat('sky')),
        comp('AudioListener'),
        comp('TweenTransform', enabled=False, duration=1.0, easing='InOutSine'),
    ], children=[
        # The slash cursor's world effects follow the finger in front of the camera.
        obj('SlashTrail', pos=(0, 0, 4), oid='slashTrail', comps=[
            comp('TrailRenderer', time=0.25, minVertexDistance=0.02, startWidth=0.06, endWidth=0.0, startColor='#fff8d8',
                 followParent=True, endColor=[1, 0.8, 0.4, 0], blend='Additive')]),
        obj('CursorSparkle', pos=(0, 0, 4), oid='cursorSparkle', comps=[
            comp('ParticleSystem', duration=1, loop=False, playOnAwake=False, startLifetime=0.3, startSpeed=[0.2, 0.6],
                 startSize=[0.05, 0.12], startColor='#fff2a0', rateOverTime=40, shape='Sphere', shapeRadius=0.05,
                 blend='Additive'),
            # Taps on the pause menu and the hints that freeze the battle sparkle too, instead of
            # leaving frozen sparks on screen until play resumes.
            comp('ParticleNoTimeScale')])])]
    for name, (p, t) in poses.items():
        children.append(obj(name, pos=p, rot=look(p, t), oid=name[0].lower() + name[1:]))
    return obj('CameraContainer', oid='cameraContainer', comps=[
        comp('TweenRotation', enabled=False, duration=0.5, ignoreTimeScale=False),
        comp('CameraShake'),
    ], children=children)


# ---- UI.

def widget(name, pos, w, h, color='#ffffff', comps=None, children=None, oid=None, active=None, depth=0, anchor=None, block=False):
    fields = dict(width=w, height=h, color=color, depth=depth)
    if block:
        fields['blocksTouches'] = True
    if anchor:
        fields['anchor'] = anchor
        fields['anchorOffset'] = list(pos)
        pos = (0, 0)
    return obj(name, pos=(pos[0], pos[1], 0), oid=oid, active=active, comps=[comp('Widget', **fields)] + (comps or []),
               children=children)


def sprite(name, pos, w, h, color, oid=None, fill=None, depth=1, active=None, anchor=None, children=None):
    fields = dict(width=w, height=h, color=color, depth=depth)
    if fill:
        fields.update(type='Filled', fillDirection=fill, fillAmount=1.0)
    if anchor:
        fields['anchor'] = anchor
        fields['anchorOffset'] = list(pos)
        pos = (0, 0)
    return obj(name, pos=(pos[0], pos[1], 0), oid=oid, active=active, comps=[comp('UiSprite', **fields)], children=children)


def label(name, pos, text, size=56, color='#ffffff', w=600, h=90, oid=None, depth=3, align='MiddleCenter', active=None):
    return obj(name, pos=(pos[0], pos[1], 0), oid=oid, active=active, comps=[
        comp('Label', text=text, fontSize=size, color=color, width=w, height=h, depth=depth, alignment=align)])


def button(name, pos, text, calls, w=460, h=120, color='#3a8a3a', oid=None, active=None, size=52, anchor=None, comps=None):
    fields = dict(width=w, height=h, color=color, depth=2)
    if anchor:
        fields['anchor'] = anchor
        fields['anchorOffset'] = list(pos)
        pos = (0, 0)
    return obj(name, pos=(pos[0], pos[1], 0), oid=oid, active=active, comps=[
        comp('UiSprite', **fields), comp('Button', onClick=calls)] + (comps or []),
        children=[label('Text', (0, 0), text, size=size, w=w - 20, h=h - 10, depth=4)])


def switch_panels(oid, show, hide):
    return obj('Switch_' + oid, oid=oid, comps=[comp('PanelSwitch', show=[ref(x) for x in show], hide=[ref(h) for h in hide])])


# Panel depths: what is drawn (and takes touches) above what. A panel's container blocks touches to
# everything below it, never to its own buttons.
DEPTH = {'game': 10, 'start': 20, 'result': 30, 'flag': 35, 'calendar': 38, 'hint': 40, 'shop': 42, 'pause': 45, 'tutorial': 55,
         'offer': 60}
# Full-screen backdrops reach past the reference area, so they cover the screen at every shape.
COVER = 4000


def panel(name, oid, children, active=False, color='#000000a0', depth='result', block=True):
    # The container stays at full alpha (a widget's alpha multiplies down to its children); the dim
    # background is a sprite of its own behind the content. A blocking panel keeps touches from the
    # scene behind it.
    dim = sprite('Dim', (0, 0), COVER, COVER, color, depth=0)
    return widget(name, (0, 0), COVER, COVER, color='#ffffff', oid=oid, active=active, children=[dim] + children, block=block,
                  depth=10, comps=[comp('Panel', depth=DEPTH[depth])])


def dialog_frame(pos, w, h):
    return sprite('Frame', pos, w, h, '#1c2438e8', depth=1)


def economy_buttons(prefix, y):
    """The crystal balance, the lucky wheel and the achievements (with their reward mark) on a panel."""
    icon = sprite('Mark', (120, 50), 56, 56, '#ff3030', oid=prefix + 'AchieveMark', active=False, depth=6)
    achievements = button('AchievementsButton', (220, y), 'ACHIEVEMENTS', [call('Economy', 'AchieveManager', 'OpenAchievementsWindow')],
                          w=400, color='#5a3a8a', oid=prefix + 'AchievementsButton', size=44)
    achievements['components'].append(comp('AB_Indicator', indicatorIcon=ref(prefix + 'AchieveMark')))
    achievements['children'].append(icon)
    return [dict(tpl_obj('economy/CrystalLabel'), position=[330, 760, 0]),
            button('WheelButton', (-220, y), 'LUCKY WHEEL', [call('Economy/WheelOpener', 'TowerOpenPopup', 'OnClick')], w=400,
                   color='#a04070', oid=prefix + 'WheelButton', size=44),
            achievements]


def tween_in_when_shown(prefix, items, slide=(0, 0), step=0.08, duration=0.3):
    """Fades and slides the given objects into place, one after another, each time their panel shows."""
    alphas, moves = [], []
    for i, o in enumerate(items):
        at = o['position']
        o.setdefault('components', []).extend([
            comp('TweenAlpha', enabled=False, duration=duration, delay=i * step, **{'from': 0, 'to': 1}),
            comp('TweenPosition', enabled=False, duration=duration, delay=i * step, easing='OutQuad',
                 **{'from': [at[0] + slide[0], at[1] + slide[1], 0], 'to': at})])
        o['id'] = o.get('id') or prefix + o['name']
        alphas.append(ref(o['id']))
        moves.append(ref(o['id']))
    return comp('TweenWhenShown', tweenAlphas=alphas, tweenPositions=moves)


def ui():
    start_game = lambda panel_id: [call('switch_' + panel_id, 'PanelSwitch', 'Switch'), call('gameController', 'GameController', 'StartNewGame')]
    # Between levels: an interstitial (held back by the ads layer's own timer) and, where due, the
    # rate prompt; after a loss, from level 4, an interstitial at once.
    next_level = lambda panel_id: ([call('gameController', 'GameController', 'ShowIntBanner'),
                                    call('gameController', 'GameController', 'TryOpenRate')] + start_game(panel_id))
    game_panel = widget('GamePanel', (0, 0), 1080, 1920, oid='gamePanel', active=False, comps=[comp('Panel', depth=DEPTH['game'])],
                        children=[
        # The HUD: a dark card inset from the screen's top (clear of a notch) so its numbers read
        # over any sky; the level numbers on badges, rounded bars with dark tracks.
        sprite('TopBar', (0, -160), 1020, 240, '#0c1424b0', anchor='Top', depth=0, children=[
            sprite('LevelNowBadge', (-430, 20), 112, 112, '#3a9a48', depth=1),
            sprite('LevelNextBadge', (430, 20), 112, 112, '#4a5470', depth=1),
            label('LevelNow', (-430, 20), '1', size=64, w=150, oid='lvlTextCurrent'),
            label('LevelNext', (430, 20), '2', size=64, w=150, oid='lvlTextNext'),
            sprite('KillBarBack', (0, 20), 640, 44, '#00000090', depth=1),
            sprite('KillBar', (0, 20), 640, 44, '#f0c020', oid='killLevel', fill='Horizontal', depth=2),
            label('TitleProgress', (0, 82), 'Clear the four walls', size=44, w=700, oid='panelTitleProgress'),
            label('TitleBonus', (0, 82), 'Bonus level next!', size=44, w=700, color='#ffe060', oid='panelTitleBonus', active=False),
            label('TitleBonusNow', (0, 82), 'Bonus level: collect the coins!', size=44, w=900, color='#ffe060', oid='panelTitleBonusNow',
                  active=False),
            label('Money', (0, -45), '0', size=50, w=400, color='#ffe060', oid='moneyLabel'),
            sprite('TowerHpBack', (0, -92), 560, 30, '#00000090', depth=1),
            sprite('TowerHp', (0, -92), 560, 30, '#e84848', oid='towerHpFill', fill='Horizontal', depth=2),
        ]),
        button('PauseButton', (125, -350), '||', [call('pause', 'PauseMenu', 'Pause')], w=110, h=110, color='#00000090',
               size=56, anchor='TopLeft'),
        sprite('AlarmIcon', (0, -300), 140, 140, '#ff3030', oid='alarmIcon', active=False, anchor='Top', children=[
            label('Mark', (0, 0), '!', size=110, w=120, h=130)]),
        # Coins taken in the bonus level fly from where they were to the money label.
        placed('hazards/coin_flights', 'coinFlights', (0, 0), [comp('CoinFlights', end=ref('moneyLabel'))]),
        # A soft glow under the finger (a plain quad would show as a square).
        obj('Cursor', pos=(0, 0, 0), oid='cursor', comps=[comp('UiSprite', spriteName='paint_dot', width=72, height=72,
                                                               color='#fff4c0d0', depth=20)]),
    ])
    start_panel = panel('StartPanel', 'startPanel', active=True, color='#00000060', depth='start', children=[
        label('Title', (0, 600), 'FOUR WALLS', size=120, w=1000, h=160),
        label('Subtitle', (0, 480), 'Swipe over the mobs before they reach the top', size=42, w=1000),
        button('PlayButton', (0, -80), 'PLAY', start_game('startPanel'), w=560, h=170, size=72, oid='playButton'),
        button('ShopButton', (0, -290), 'SKINS', [call('shop', 'PanelSwitch', 'Switch')], w=520, h=130, color='#3a5a9a',
               oid='shopButton'),
        placed('economy/daily_open_button', 'dailyOpenButton', (0, -450), [
            comp('Button', onClick=[call('dailyRewards', 'DailyRewardsController', 'InitRewards')])]),
        placed('economy/offline_open_button', 'piggyOpenButton', (0, -610), [
            comp('Button', onClick=[call('offlineCash', 'PanelSwitch', 'Switch')])]),
        button('SettingsButton', (0, -770), 'SETTINGS', [call('switch_openSettings', 'PanelSwitch', 'Switch')], w=440,
               color='#3a5a8a'),
    ] + economy_buttons('start', 160))
    # Removing the ads is a purchase; this build sells nothing, so NoIAP hides the button at start.
    start_panel['children'].append(button('NoAdsButton', (120, -80), 'NO ADS', [call('Services/DirectAds', 'DirectAdsController', 'DisableAds')],
                                          w=200, h=100, color='#a04030', size=34, oid='noAdsButton', anchor='TopLeft'))
    start_panel['components'].append(comp('NoIAP', toHideA=[ref('noAdsButton')]))
    # The win panel lets taps through to the loot chest on the tower top behind it.
    win_panel = panel('WinPanel', 'winPanel', block=False, children=[
        label('Title', (0, 560), 'VICTORY!', size=110, w=1000, h=150),
        label('RewardCaption', (0, 380), 'Money earned', size=44),
        label('Reward', (0, 300), '0', size=80, color='#ffe060', oid='crystallsCollected'),
        label('FlagCaption', (0, 150), 'Next flag', size=40),
        sprite('FlagBarBack', (0, 80), 620, 40, '#303030'),
        sprite('FlagBar', (0, 80), 620, 40, '#40a0ff', oid='flagLevel', fill='Horizontal', depth=2),
        label('FlagPercent', (0, 80), '0%', size=34, oid='flagPercent', depth=4),
        button('NextButton', (0, -320), 'NEXT LEVEL', next_level('winPanel'), w=560, h=150, oid='winNextButton'),
        button('ShopButton', (0, -500), 'SKINS', [call('shop', 'PanelSwitch', 'Switch')], w=560, h=120, color='#3a5a9a'),
    ] + economy_buttons('win', -680) + [
        placed('battle/reward_coins', 'rewardCoins', patches=[comp('RewardCoins', **{'from': ref('crystallsCollected')})])])
    # The texts arrive one by one; the buttons stand still, ready for a tap.
    win_texts = [c for c in win_panel['children'] if c.get('name') in ('Title', 'RewardCaption', 'Reward', 'FlagCaption', 'FlagPercent')]
    win_panel['components'].append(tween_in_when_shown('win', win_texts, slide=(0, 60)))
    bonus_panel = panel('WinPanelBonus', 'winPanelBonus', children=[
        label('Title', (0, 460), 'BONUS!', size=110, w=1000, h=150),
        label('RewardCaption', (0, 340), 'Coins collected', size=44),
        label('Reward', (0, 240), '0', size=90, color='#ffe060', oid='bonusCrystallsCollected'),
        button('BtnX5', (0, -40), 'x5 COINS (video)', [call('bonusLevel', 'BonusLevel', 'X5Ads')], w=600, h=150,
               color='#a07a20', oid='btnX5'),
        button('NextButton', (0, -300), 'CONTINUE', next_level('winPanelBonus'), w=560, h=150, oid='bonusNextButton'),
    ])
    # The 100-money button pays through a rewarded video; a won level hides it and starting a level
    # from any panel brings it back for the next loss.
    lose_panel = panel('LosePanel', 'losePanel', children=[
        label('Title', (0, 500), 'THE TOWER FELL', size=96, w=1000, h=150),
        button('BtnSecondChance', (0, 200), 'SECOND CHANCE (video)', [call('gameController', 'GameController', 'SecondChanceAds')],
               w=700, h=150, color='#a07a20', oid='btnSecondChance'),
        button('Btn100', (0, 0), '+100 money (video)', [call('btn100Crystalls', 'AdsAddCrystalls', 'OnClick')], w=600,
               color='#a07a20', oid='btn100Crystalls', comps=[comp('AdsAddCrystalls')]),
        button('RestartButton', (0, -260), 'TRY AGAIN', [call('gameController', 'GameController', 'ShowIntNoTimer')] +
               start_game('losePanel'), w=560, h=140, oid='loseRestartButton'),
    ])
    # The title lands with a thud each time the tower falls.
    lose_title = lose_panel['children'][1]
    lose_title['id'] = 'loseTitle'
    lose_title['components'].append(comp('TweenScale', enabled=False, duration=0.35, easing='OutBack',
                                         **{'from': [1.6, 1.6, 1], 'to': [1, 1, 1]}))
    lose_panel['components'].append(comp('TweenScaleWhenShown', ts=ref('loseTitle')))
    # The chests are boxes of the chest room, drawn by its own camera in the clear middle of the panel.
    chest_panel = panel('ChestPanel', 'chestPanel', color='#00000000', children=[
        label('Title', (0, 820), 'THREE KEYS!', size=100, w=1000, h=150),
        label('Hint', (0, 710), 'Open the chests with your keys', size=44, w=1000),
        # Once the keys are spent the continue button leaves the room for the win panel, with the
        # level's loot chest on the tower still to open.
        button('ContinueButton', (0, -760), 'CONTINUE', [call('switch_chestPanel', 'PanelSwitch', 'Switch'),
                                                          call('gameController', 'GameController', 'ShowChestArrow', True)],
               w=560, h=150, oid='chestContinueButton'),
        dict(tpl_obj('rewards/chest_panel'), id='chestsContent', components=[
            comp('ChestsManager', btnNoThanks=ref('chestContinueButton')),
            comp('ChestRoom', lootBoxManager=ref('LootGrid/Camera'), room=ref('lootGrid'), battleCamera=ref('mainCamera'))]),
    ])
    flag_panel = panel('FlagPanel', 'flagPanel', depth='flag', children=[
        label('Title', (0, 460), 'A NEW FLAG!', size=100, w=1000, h=150),
        sprite('NextFlag', (0, 180), 260, 180, '#c83a30', oid='nextFlagSprite'),
        button('TakeButton', (0, -120), 'TAKE IT (video)', [call('gameController', 'GameController', 'FlagAds')], w=600,
               color='#a07a20', oid='flagTakeButton'),
        button('SkipButton', (0, -320), 'NO, THANKS', [call('switch_flagSkip', 'PanelSwitch', 'Switch')], w=600,
               color='#606060', oid='flagSkipButton'),
    ])
    hint1 = panel('Tut1', 'tut1', color='#000000b0', depth='hint', children=[
        label('Text', (0, 200), 'Swipe across the mobs to slay them!', size=56, w=1000, h=200),
        button('OkButton', (0, -200), 'GOT IT', [call('gameController', 'GameController', 'ResumeGame'),
                                               call('switch_tut1', 'PanelSwitch', 'Switch')], oid='tut1Ok'),
    ])
    hint2 = panel('Tut2', 'tut2', color='#000000b0', depth='hint',
                  children=[label('Text', (0, 0), 'Bosses take many strokes!', size=56, w=1000)])
    hint3 = panel('Tut3', 'tut3', color='#000000b0', depth='hint',
                  children=[label('Text', (0, 0), 'Touch the coins to collect them!', size=56, w=1000)])
    # The arrow over the loot chest follows the chest's place on screen, whatever the window's shape.
    arrow = sprite('ChestArrow', (0, 420), 90, 120, '#ffe060', oid='chestArrow', active=False, children=[
        label('Arrow', (0, 0), 'v', size=90, w=90, h=120)])
    arrow['components'].append(comp('SetMarker', anchor=ref('chestMarker')))
    screens = []
    texts = ['Mobs run at your tower from every side.', 'Swipe over them: every new stroke takes a hit point.',
             'Clear all four walls to win the level!']
    # The tutorial's screens stand in the upper half, clear of the start panel's PLAY button below.
    for i, t in enumerate(texts):
        last = i == len(texts) - 1
        screens.append(panel('Screen%d' % i, 'tutScreen%d' % i, color='#00000000', depth='tutorial', children=[
            dialog_frame((0, 330), 940, 520),
            label('Text', (0, 420), t, size=54, w=880, h=260),
            button('Next', (0, 200), 'GOT IT' if last else 'NEXT', [call('tutorial', 'TowerTutorial', 'NextScreenNow')]),
        ]))
    # The offer is a dialog over the start screen: its backdrop covers the start panel (and takes its
    # touches) until it is answered.
    tutorial = obj('Tutorial', oid='tutorial', comps=[comp('TowerTutorial', screens=[ref('tutScreen%d' % i) for i in range(3)],
                                                          bgFader=ref('bgFader'), tutorialStarter=ref('tutorialStarter'))], children=[
        obj('BgFader', oid='bgFader', active=False, comps=[
            comp('UiSprite', width=COVER, height=COVER, color='#000000a0', depth=0, blocksTouches=True),
            comp('Panel', depth=DEPTH['tutorial'] - 1)]),
        panel('TutorialStarter', 'tutorialStarter', color='#000000c0', depth='offer', children=[
            dialog_frame((0, 0), 900, 760),
            label('Text', (0, 210), 'New here? Learn to defend the tower.', size=54, w=820, h=200),
            button('Start', (0, -20), 'SHOW ME', [call('tutorial', 'TowerTutorial', 'StartTutorial')], oid='tutorialStartButton'),
            button('Skip', (0, -200), 'SKIP', [call('tutorial', 'TowerTutorial', 'EndTutorial'),
                                               call('switch_tutorialStarter', 'PanelSwitch', 'Switch')], color='#606060'),
        ])] + screens)
    # The settings panel and the pause menu are templates of their own; the scene wires them.
    settings = {'template': 'ui/SettingsPanel', 'id': 'settings',
                'components': [comp('ShadowController', dirLight=ref('sun'))]}
    pause = {'template': 'ui/PausePanel', 'id': 'pause', 'components': [comp('PauseMenu',
             onLeave=[call('gameController', 'GameController', 'ClearBots'), call('switch_leaveLevel', 'PanelSwitch', 'Switch')],
             onSettings=[call('switch_openSettings', 'PanelSwitch', 'Switch')])]}
    # Starting a level from any panel shows the game panel (and brings back the 100-money button for
    # the next loss).
    play = ['gamePanel', 'btn100Crystalls']
    switches = [
        switch_panels('switch_startPanel', play, ['startPanel']),
        switch_panels('switch_winPanel', play, ['winPanel', 'flagPanel', 'chestArrow']),
        switch_panels('switch_winPanelBonus', play, ['winPanelBonus']),
        switch_panels('switch_losePanel', play, ['losePanel']),
        switch_panels('switch_chestPanel', ['winPanel'], ['chestPanel']),
        switch_panels('switch_flagSkip', ['winPanel'], ['flagPanel']),
        switch_panels('switch_tut1', [], ['tut1']),
        switch_panels('switch_tutorialStarter', [], ['tutorialStarter']),
        switch_panels('switch_leaveLevel', ['startPanel'], ['gamePanel', 'tut1', 'tut2', 'tut3', 'alarmIcon']),
        switch_panels('switch_openSettings', ['UI Root/Settings/Window'], []),
    ]
    # The panel switches are no widgets: they live beside the UI tree, which the UI walks every frame.
    return [obj('UI Root', oid='uiRoot', comps=[comp('UiRoot')], children=[
        game_panel, start_panel, win_panel, bonus_panel, lose_panel, chest_panel, flag_panel, arrow, hint1, hint2, hint3, tutorial,
        dict(tpl_obj('rewards/shop'), id='shop', components=[comp('Panel', depth=DEPTH['shop'])]),
        placed('economy/daily_calendar', 'dailyRewards', patches=[comp('DailyRewardsController', openButton=ref('dailyOpenButton')),
                                                                  comp('Panel', depth=DEPTH['calendar'])]),
        placed('economy/offline_piggy_bank', 'offlineCash', patches=[comp('Panel', depth=DEPTH['calendar'])]),
        dict(tpl_obj('economy/Economy'), components=[comp('Panel', depth=DEPTH['shop'])]), pause, settings,
        tpl_obj('shell/SceneCurtain')]),
        obj('PanelSwitches', children=switches)]


def scene():
    frames, grids = [], []
    for s in range(4):
        f, a = side_frame(s)
        frames.append(f)
        grids.append({'whereToWidth': a})
    level_files = ['waves/levels/level%02d' % l for l in range(1, 11)]
    gc = comp('GameController',
              myTower=ref('tower'), towerPlayer=ref('defender'), playerOk=ref('playerOk'), playerLost=ref('playerLost'),
              mobSpawner=ref('mobSpawner'), vibrationController=ref('settings'), botContainer=ref('bots'),
              alarmIcon=ref('alarmIcon'), gamePanel=ref('gamePanel'), winPanel=ref('winPanel'), winPanelBonus=ref('winPanelBonus'),
              losePanel=ref('losePanel'), chestPanel=ref('chestPanel'), flagPanel=ref('flagPanel'),
              btnSecondChance=ref('btnSecondChance'), btn100Crystalls=ref('btn100Crystalls'), particleWin=ref('particleWin'),
              hitEffect=tpl('battle/hit_marker'), strikeEffect=tpl('battle/strike'), killEffect=tpl('battle/kill_burst'),
              rewardCoins=ref('rewardCoins'),
              tut1=ref('tut1'), tut2=ref('tut2'), tut3=ref('tut3'),
              myCamera=ref('mainCamera'), cameraContainer=ref('cameraContainer'), moveCameraTr=ref('mainCamera'),
              camBase=ref('camBase'), camWin=ref('camWin'), camBonus=ref('camBonus'), camLose=ref('camLose'),
              cameraShake=ref('cameraContainer'), cursor2=ref('cursor'), cursorParticle=ref('cursorSparkle'),
              mainTrail=ref('slashTrail'), chestsManager=ref('chestsContent'), bonusLevel=ref('bonusLevel'), osu=ref('osu'),
              osuEditor=ref('osuEditor'),
              sideConfigs=[{'bombSpawner': ref('s%d_bombs' % s)} for s in range(4)],
              firstLevels=level_files,
              configs=['waves/pool/wave%02d' % i for i in range(1, 9)],
              bossConfigs=['waves/boss/boss%02d' % i for i in range(1, 5)],
              configForTest='waves/test',
              killLevel=ref('killLevel'), lvlTextCurrent=ref('lvlTextCurrent'), lvlTextNext=ref('lvlTextNext'),
              flagLevel=ref('flagLevel'), flagPercent=ref('flagPercent'), nextFlagSprite=ref('nextFlagSprite'),
              chestArrow=ref('chestArrow'), crystallsCollected=ref('crystallsCollected'),
              bonusCrystallsCollected=ref('bonusCrystallsCollected'), panelTitleBonus=ref('panelTitleBonus'),
              panelTitleProgress=ref('panelTitleProgress'), panelTitleBonusNow=ref('panelTitleBonusNow'),
              rouletteBtn=ref('Economy/BonusPanel/RouletteButton'), bonusPanel=ref('Economy/Opener'))
    spawner = comp('MobSpawner', whereToSpawn=[ref('s%d_spawn' % s) for s in range(4)], whereToAir=grids,
                   botTemplates=[tpl('mobs/goblin'), tpl('mobs/runner'), tpl('mobs/brute')],
                   botStrongTemplates=[tpl('mobs/knight'), tpl('mobs/ogre')],
                   bossTemplates=[tpl('mobs/boss_tumor'), tpl('mobs/boss_teleporter'), tpl('mobs/boss_splitter'), tpl('mobs/boss_japan')])
    world = [
        obj('Sun', rot=(50, -35, 0), oid='sun', comps=[comp('Light', intensity=1.1, shadows='Soft')]),
        obj('Ground', comps=[comp('MeshRenderer', mesh='plane', materials=[rewards_mat('ground')], castShadows=False),
                             comp('BoxCollider', center=[0, -0.1, 0], size=[80, 0.2, 80])], scale=(8, 1, 8)),
        # Mobs that enter the tower's foot shrink a little as they start to climb.
        # On the ignore layer: touch rays pass through it to the mobs inside.
        obj('GroundTrigger', pos=(0, 1, 0), layer=2, comps=[comp('GroundTrigger'),
                                                   comp('BoxCollider', isTrigger=True, size=[2 * WALL + 1.6, 2, 2 * WALL + 1.6])]),
        tower(),
        obj('WinParticles', pos=(0, TOP + 2, 0), oid='particleWin', active=False, comps=[
            comp('ParticleSystem', duration=2, loop=False, playOnAwake=False, startLifetime=[1.2, 2.0], startSpeed=[4, 8],
                 startSize=[0.3, 0.6], startColor='#ffe060', endColor=[1, 0.5, 0.8, 0], gravityModifier=0.6, rateOverTime=0,
                 bursts=[{'time': 0, 'count': 60}, {'time': 0.5, 'count': 40}], shape='Hemisphere', shapeRadius=1.5)]),
        camera_rig(),
        obj('Sides', children=frames),
        obj('Bots', oid='bots'),
        # The chest panel's room, far below the battlefield; shown with the panel.
        dict(tpl_obj('rewards/loot_grid'), id='lootGrid', position=[0, -300, 0]),
        # Hazards: the bonus level's coin cannons, the key drops, the tracing mini-game objects, the
        # figure and flags turning with the camera, and a stand-alone mob spawner (switched off).
        hazard('hazards/bonus_level', 'BonusLevel', 'bonusLevel', fields={'BonusLevel': {'btnX5': ref('btnX5')}}),
        hazard('hazards/key_dropper', 'KeyDropper', 'keyDropper'),
        hazard('hazards/osu', 'Osu', 'osu'),
        hazard('hazards/osu_editor', 'OsuEditor', 'osuEditor', fields={'OsuEditor': {'sceneCamera': ref('mainCamera')}}),
        obj('FigureRotator', comps=[comp('AnyRotator', player=ref('defender'), flags=[ref('flag%d' % k) for k in range(4)])]),
        obj('BotSpawner', active=False, comps=[comp('BotSpawner', mySide=0, whereToSpawn=ref('s0_spawn'),
                                                     botTemplates=[tpl('mobs/goblin')], botStrongTemplates=[tpl('mobs/knight')],
                                                     bossTemplates=[tpl('mobs/boss_japan')])]),
    ]
    logic = obj('Battle', children=[
        obj('GameController', oid='gameController', comps=[gc]),
        obj('MobSpawner', oid='mobSpawner', comps=[spawner]),
        dict(tpl_obj('rewards/skins'), components=[comp('SkinManager', towers=tower_layer_refs(), sun=ref('sun'),
                                                        flags=[ref('flagCloth%d' % k) for k in range(4)], trim=trim_slots())]),
    ])
    services = obj('Services', children=[
        obj('Ads', comps=[comp('AdsManager', useRewardBasedVideo=True, dntDestroyOnLoad=True), comp('MediationAdsBackend')]),
        # Crash reporting starts with the analytics set-up, so it survives with the bootstrap.
        obj('Analytics', comps=[comp('Analytics', dntDestroyOnLoad=True), comp('CrashReporter')]),
        # Play time counts while the battle runs: a "Time In Game" event every half minute of play.
        obj('PlayTime', comps=[comp('TimerAnalytic', saveTime=30)]),
        obj('FirstLaunch', comps=[comp('EventOnAwake', eventName='First Launch', oneshotEvent=True)]),
        obj('Wallet', comps=[comp('RewardedVideoController', currencyLabel=ref('moneyLabel'), noLockItems=True,
                                  currencyLabels=[ref('UI Root/Shop/ShopPanel/Money')])]),
        tpl_obj('ui/SoundManager'),
        tpl_obj('shell/LanguageTexts'),
        tpl_obj('services/DirectAds'),
        dict(tpl_obj('shell/RatePrompt'), components=[comp('StarsRateController', windowParent=ref('uiRoot'))]),
        tpl_obj('economy/CrystalStore'),
    ])
    return {'name': 'Battle', 'objects': world + [logic, services] + ui()}


def tpl_obj(path):
    return {'template': path}


def placed(path, oid, pos=None, patches=None):
    """A template placed in the scene under an id, optionally moved and with component fields patched."""
    o = {'template': path, 'id': oid}
    if pos is not None:
        o['position'] = [pos[0], pos[1], 0]
    if patches:
        o['components'] = patches
    return o


# --------------------------------------------------------------------------------------------
# Waves. A mob is written with the fields that differ from the record's defaults.

def mob(delay=1.0, kind='Enemy', hp=None, road=None, speed=3.0, air=None, speed_air=None, template=None):
    m = {'spawnDelay': delay, 'speed': speed}
    if kind != 'Enemy':
        m['mobType'] = kind
    if hp is not None:
        m['HP'] = hp
    if road is not None:
        m['roadDirection'] = road
    if air is not None:
        m['spawnType'] = 'Air'
        m['width'], m['height'] = air
        m['speedAir'] = speed_air or 4.5
    if template is not None:
        m['templateIndex'] = template
    return m


def wave(mobs):
    return {'sides': [{'mobInfos': mobs}]}


def ground(n, delay, speed, roads=('Center',), first_delay=1.5):
    return [mob(first_delay if i == 0 else delay, speed=speed, road=roads[i % len(roads)]) for i in range(n)]


LR = ('Left', 'Center', 'Right')


def hand_made_levels():
    """Levels 1 to 10: ground mobs first, air mobs from level 3, strong mobs from level 4, and a
    tougher last side on every level (more mobs, and a boss on level 10)."""
    levels = {}
    # 1: a few slow ground mobs, one road at a time, then all three.
    levels[1] = [[wave(ground(3, 2.2, 2.5))], [wave(ground(3, 2.0, 2.6, ('Left', 'Right')))],
                 [wave(ground(4, 1.8, 2.8, LR))], [wave(ground(5, 1.6, 3.0, LR))]]
    # 2: more of them, a second wave on the last side.
    levels[2] = [[wave(ground(4, 1.7, 3.0, LR))], [wave(ground(5, 1.5, 3.0, LR))], [wave(ground(5, 1.4, 3.2, ('Random',)))],
                 [wave(ground(4, 1.4, 3.2, LR)), wave(ground(4, 1.2, 3.4, ('Random',)))]]
    # 3: the first flyers.
    fly = lambda c, h, d=1.6: mob(d, air=(c, h), speed_air=4.0)
    levels[3] = [[wave(ground(5, 1.4, 3.3, ('Random',)))],
                 [wave(ground(3, 1.4, 3.3, LR) + [fly(1, 2, 2.0)])],
                 [wave([fly(0, 1, 1.5), mob(1.2, speed=3.4), fly(2, 3), mob(1.2, speed=3.4)])],
                 [wave(ground(4, 1.2, 3.5, ('Random',))), wave([fly(0, 2, 1.0), fly(2, 2, 0.6), fly(1, 4, 0.6)])]]
    # 4: the first strong mob (two hit points: one armour piece).
    strong = lambda hp, d=1.5, road='Center', speed=2.8: mob(d, kind='Strong', hp=hp, road=road, speed=speed)
    levels[4] = [[wave(ground(5, 1.2, 3.5, ('Random',)))],
                 [wave([strong(2, 1.5)] + ground(3, 1.3, 3.5, LR))],
                 [wave([fly(0, 0, 1.2), fly(1, 3), fly(2, 1), mob(1.0, speed=3.6), mob(0, speed=3.6)])],
                 [wave(ground(4, 1.0, 3.6, ('Random',))), wave([strong(2, 1.0, 'Left'), strong(2, 0.8, 'Right'), fly(1, 2, 0.8)])]]
    # 5: two waves on every side.
    levels[5] = [[wave(ground(4, 1.1, 3.8, ('Random',))), wave(ground(4, 0.9, 3.8, ('Random',)))],
                 [wave([strong(3)] + ground(3, 1.0, 3.8, LR)), wave([fly(0, 2, 1.0), fly(2, 2, 0.0), mob(1.0, speed=4.0)])],
                 [wave(ground(5, 0.9, 4.0, ('Random',))), wave([strong(2, 1.0, 'Left'), strong(2, 0.5, 'Right')])],
                 [wave(ground(5, 0.8, 4.0, ('Random',))), wave([strong(3, 1.0), fly(0, 4, 0.6), fly(2, 4, 0.0), fly(1, 1, 0.6)])]]
    # 6: the sky fills up.
    levels[6] = [[wave([fly(c, h, 0.8) for c, h in ((0, 0), (1, 2), (2, 4), (1, 1))] + ground(2, 1.0, 4.0, ('Random',)))],
                 [wave(ground(6, 0.8, 4.0, ('Random',))), wave([strong(3, 0.8, 'Center', 3.2), fly(1, 3, 0.4)])],
                 [wave([fly(c, h, 0.6) for c in range(3) for h in (1, 3)])],
                 [wave(ground(6, 0.7, 4.2, ('Random',))), wave([strong(3, 0.8, 'Left'), strong(3, 0.4, 'Right'), fly(1, 4, 0.4)])]]
    # 7: tougher armour, three waves on the last side.
    levels[7] = [[wave(ground(6, 0.8, 4.3, ('Random',))), wave([strong(3, 1.0)] + [fly(c, 2, 0.5) for c in range(3)])],
                 [wave([strong(4, 1.2, 'Center', 3.0)] + ground(4, 0.7, 4.3, LR))],
                 [wave(ground(7, 0.6, 4.5, ('Random',))), wave([fly(c, h, 0.4) for c, h in ((0, 4), (2, 4), (1, 0))])],
                 [wave(ground(6, 0.6, 4.5, ('Random',))), wave([strong(4, 0.8, 'Left'), strong(3, 0.5, 'Right')]),
                  wave([fly(c, 3, 0.3) for c in range(3)] + ground(3, 0.4, 4.8, ('Random',)))]]
    # 8: fast and mixed.
    levels[8] = [[wave([mob(0.6, speed=5.0, road='Random') for _ in range(8)])],
                 [wave([strong(4, 1.0, 'Random', 3.4)] + [fly(c, h, 0.4) for c, h in ((0, 1), (1, 3), (2, 2))]),
                  wave(ground(6, 0.5, 5.0, ('Random',)))],
                 [wave([strong(3, 0.7, 'Random', 3.5) for _ in range(3)] + ground(3, 0.4, 5.0, LR))],
                 [wave(ground(8, 0.5, 5.0, ('Random',))), wave([strong(4, 0.6, r) for r in LR] + [fly(1, 4, 0.3)])]]
    # 9: heavy.
    levels[9] = [[wave(ground(8, 0.5, 5.2, ('Random',))), wave([strong(4, 0.6, r, 3.6) for r in LR])],
                 [wave([fly(c, h, 0.35) for c in range(3) for h in (0, 2, 4)])],
                 [wave([strong(5, 0.8, 'Center', 3.4), strong(4, 0.5, 'Left'), strong(4, 0.5, 'Right')] + ground(4, 0.4, 5.2, LR))],
                 [wave(ground(8, 0.45, 5.4, ('Random',))), wave([strong(5, 0.6, r, 3.6) for r in LR]),
                  wave([fly(c, 3, 0.3) for c in range(3)] + ground(4, 0.3, 5.6, ('Random',)))]]
    # 10: the first boss closes the hand-made levels (template 3; below level 11 it keeps the
    # wave's hit points).
    levels[10] = [[wave(ground(8, 0.45, 5.4, ('Random',))), wave([strong(4, 0.5, r, 3.8) for r in LR] + [fly(1, 2, 0.3)])],
                  [wave([fly(c, h, 0.3) for c in range(3) for h in (1, 3)] + ground(4, 0.4, 5.4, ('Random',)))],
                  [wave([strong(5, 0.6, 'Random', 3.8) for _ in range(4)] + ground(4, 0.35, 5.6, LR))],
                  [wave(ground(6, 0.4, 5.6, ('Random',))),
                   wave([mob(1.5, kind='Boss', hp=12, road='Center', speed=2.0, template=3)] +
                        [strong(3, 1.0, r, 3.4) for r in ('Left', 'Right')] + [fly(c, 2, 0.8) for c in (0, 2)])]]
    return levels


def pool_waves():
    """Hand-made waves mixed into generated levels (about three slots in ten)."""
    strong = lambda hp, d, road='Random', speed=4.0: mob(d, kind='Strong', hp=hp, road=road, speed=speed)
    fly = lambda c, h, d: mob(d, air=(c, h), speed_air=6.0)
    return [
        wave([mob(0.7, speed=5.0, road=r) for r in LR * 3]),                                    # three columns
        wave([fly(c, h, 0.5) for c in range(3) for h in (0, 2, 4)]),                           # sky grid
        wave([strong(5, 1.0, 'Center', 3.5)] + [mob(0.5, speed=5.5, road='Random') for _ in range(7)]),  # escorted knight
        wave([mob(0.0 if i % 3 else 0.8, speed=6.0, road='Random') for i in range(12)]),       # rush in packs
        wave([strong(3, 0.6, r) for r in LR] + [strong(4, 0.6, r) for r in LR]),                # shield wall
        wave([fly(0, h, 0.3) for h in range(5)] + [fly(2, h, 0.3) for h in range(5)]),          # twin columns
        wave([mob(0.4, speed=6.5, road='Left') for _ in range(5)] + [mob(0.4, speed=6.5, road='Right') for _ in range(5)]),  # flanks
        wave([strong(5, 0.8, 'Random', 4.0), fly(1, 4, 0.4), strong(5, 0.8, 'Random', 4.0), fly(1, 0, 0.4),
              strong(4, 0.6), fly(0, 2, 0.3), fly(2, 2, 0.0), mob(0.4, speed=6.0), mob(0.4, speed=6.0), mob(0.4, speed=6.0)]),  # mixed
    ]


def boss_waves():
    """The last side of a generated level: one of these."""
    escort = lambda n, d, speed=5.0: [mob(d, speed=speed, road='Random') for _ in range(n)]
    boss = lambda t, hp, speed=2.0, d=1.5, road='Center': mob(d, kind='Boss', hp=hp, road=road, speed=speed, template=t)
    # The tumour boss walks to the wall's foot and pounds it; the teleporter and the splitter have no
    # road (they stay where their jumps put them); a splitter of h hit points takes 2^h - 1 strokes.
    return [
        wave([boss(0, 12)] + escort(6, 0.8)),
        wave([boss(1, 6, 2.5, road='Boss')] + escort(5, 0.7) + [mob(0.5, air=(1, 3), speed_air=6.0)]),
        wave([boss(2, 3, 2.2, road='Boss')] + escort(6, 0.6)),
        wave([boss(3, 20, 1.8)] + [mob(0.8, kind='Strong', hp=4, road=r, speed=3.5) for r in ('Left', 'Right')] + escort(4, 0.6)),
    ]


def write_waves():
    for level, walls in hand_made_levels().items():
        write('waves/levels/level%02d.json' % level, {'walls': [{'waves': w} for w in walls]})
    for i, w in enumerate(pool_waves(), 1):
        write('waves/pool/wave%02d.json' % i, w)
    for i, w in enumerate(boss_waves(), 1):
        write('waves/boss/boss%02d.json' % i, w)
    write('waves/test.json', wave([mob(0.5, speed=4.0, road='Random') for _ in range(3)]))


if __name__ == '__main__':
    write_materials()
    write_animators()
    write_mob_templates()
    write_effect_templates()
    write_waves()
    write('scenes/Battle.json', scene())
