#!/usr/bin/env python3
"""Writes the hazards' designer data under data/templates/hazards/: the wall cannon and its bomb,
the bonus level with its coin cannons and coin, the key and its dropper, the tracing mini-game
objects, the bosses' effects and the materials of all of them. The battle scene composes these
templates (game/battle/tools/make_battle_data.py); the boss mob templates are written there with
the other mobs and use the effects and materials written here.
Run from anywhere:  python3 game/hazards/tools/make_hazard_data.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from scene_json import comp, obj, ref, tpl, write  # noqa: E402


def mat(name):
    return 'templates/hazards/materials/' + name


def mesh(name, shape, material, pos=None, rot=None, scale=None, children=None):
    return obj(name, pos, rot, scale, [comp('MeshRenderer', mesh=shape, materials=[mat(material)])], children)


MATERIALS = {
    'bomb': '#1c1c24', 'fuse': '#ff7a1a', 'cannon': '#2a2a30', 'cannon_band': '#b08030', 'coin': '#ffd23a',
    'coin_rim': '#c8961e', 'key': '#ffcc22', 'key_gem': '#40e0ff',
    # Tumours: pink while untouched, glowing yellow once touched in the drag, dark once burst.
    'tumor_ok': '#e0409a', 'tumor_touched': '#fff35a', 'tumor_exploded': '#3a2030',
    'teleporter_glow': '#7ff0ff', 'splitter_slime': '#7ad83a',
}


def burst(name, color, count, speed=(2, 5), size=(0.2, 0.45), life=0.45, gravity=0.5, radius=0.3):
    """A one-off burst that removes itself (HitEffect goes after half a second)."""
    return obj(name, comps=[
        comp('ParticleSystem', duration=0.3, loop=False, playOnAwake=True, startLifetime=life, startSpeed=list(speed),
             startSize=list(size), startColor=color, gravityModifier=gravity, rateOverTime=0,
             bursts=[{'time': 0, 'count': count}], shape='Sphere', shapeRadius=radius, blend='Additive'),
        comp('HitEffect')])


def glow(name, color, rate=30, size=(0.3, 0.6), life=0.6, radius=0.8, active=None, pos=None, oid=None):
    """A looping glow (a scene object inside a template, shown or hidden by its owner)."""
    return obj(name, pos=pos, oid=oid, active=active, comps=[
        comp('ParticleSystem', duration=1, loop=True, playOnAwake=True, startLifetime=life, startSpeed=[0.2, 0.8],
             startSize=list(size), startColor=color, gravityModifier=-0.1, rateOverTime=rate, shape='Sphere',
             shapeRadius=radius, blend='Additive')])


def pickup_body(radius):
    # The pickups only need to be found by the touch ray: a trigger collider keeps them from knocking
    # into the tower, the mobs and one another.
    return [comp('Rigidbody', mass=1), comp('SphereCollider', radius=radius, isTrigger=True)]


def cannon_target(center, size):
    """What a slash meets on a cannon: its box and the target that strikes sparks where it passes."""
    return [comp('BoxCollider', center=list(center), size=list(size)), comp('Cannon', hitEffect=tpl('hazards/cannon_spark'))]


def shot_motion(barrel_id, kick):
    """The cannon's animator (its "Shoot" clip plays on every shot) and the barrel's kick during it."""
    return [comp('Animator', controller='animators/cannon'),
            comp('CannonRecoil', barrel=ref(barrel_id), kick=list(kick))]


def write_templates():
    for name, color in MATERIALS.items():
        write('templates/hazards/materials/%s.json' % name, {'name': name, 'color': color})

    write('templates/hazards/bomb_blast.json', burst('BombBlast', '#ff8a20', 30, speed=(3, 7), size=(0.35, 0.8)))
    write('templates/hazards/coin_sparkle.json', burst('CoinSparkle', '#fff080', 14, speed=(1.5, 3.5), size=(0.15, 0.3)))
    write('templates/hazards/tumor_burst.json', burst('TumorBurst', '#ff60c0', 24, speed=(2, 6), size=(0.25, 0.55)))

    # A bomb: black ball with a burning fuse. Touching it in a drag sets it off (Takeable Bomb).
    write('templates/hazards/bomb.json', obj('Bomb', comps=pickup_body(0.6) + [
        comp('Takeable', objectType='Bomb', myParticle=tpl('hazards/bomb_blast'), feedback=tpl('shell/GoodMiss')), comp('Bomb')], children=[
        mesh('Ball', 'sphere', 'bomb', scale=0.9),
        mesh('Fuse', 'cylinder', 'fuse', pos=(0, 0.5, 0), scale=(0.12, 0.2, 0.12)),
        glow('Spark', '#ffb040', rate=25, size=(0.15, 0.3), life=0.3, radius=0.05, pos=(0, 0.65, 0))]))

    write('templates/hazards/cannon_spark.json', burst('CannonSpark', '#ffe0a0', 12, speed=(2, 4), size=(0.12, 0.25), life=0.3))

    # The wall cannon: it slides along the wall; the barrel tilts to each shot's elevation and kicks
    # back as it fires; a slash over it strikes sparks.
    write('templates/hazards/bomb_spawner.json', obj('BombSpawner', comps=[
        comp('BombSpawner', bombTemplate=tpl('hazards/bomb'), force=620, gun=ref('gun'), whereToShoot=ref('muzzle'),
             cannon=ref('gun'))] + cannon_target(center=(0, 0.55, 0), size=(1.2, 1.6, 0.9)), children=[
        mesh('Carriage', 'box', 'cannon', scale=(1.2, 0.5, 0.9)),
        obj('Gun', oid='gun', pos=(0, 0.3, 0), rot=(-90, 0, 0), comps=shot_motion('tube', (0, 0, -0.35)), children=[
            obj('Tube', oid='tube', children=[
                mesh('Barrel', 'cylinder', 'cannon', pos=(0, 0, 0.5), rot=(90, 0, 0), scale=(0.45, 0.6, 0.45)),
                mesh('Band', 'cylinder', 'cannon_band', pos=(0, 0, 0.95), rot=(90, 0, 0), scale=(0.52, 0.08, 0.52))]),
            obj('Muzzle', oid='muzzle', pos=(0, 0, 1.3))])]))

    # A coin: a gold disc facing the camera.
    write('templates/hazards/coin.json', obj('Coin', comps=pickup_body(0.75) + [
        comp('Takeable', objectType='Coin', myParticle=tpl('hazards/coin_sparkle'), feedback=tpl('shell/GoodMiss')), comp('Coin')], children=[
        mesh('Disc', 'cylinder', 'coin', rot=(90, 0, 0), scale=(0.9, 0.08, 0.9)),
        mesh('Rim', 'cylinder', 'coin_rim', rot=(90, 0, 0), scale=(0.6, 0.1, 0.6))]))

    # The UI coins that fly from each coin taken to the money label. The battle scene puts them on
    # its game panel and points `end` at the label; each hides itself in its first frame there.
    flights = [obj('FlyingCoin%d' % i, oid='flyingCoin%d' % i, comps=[
        comp('UiSprite', spriteName='coin', width=110, height=110, depth=25), comp('FlyingCoin', speed=1600)])
        for i in range(6)]
    write('templates/hazards/coin_flights.json', obj('CoinFlights', comps=[
        comp('CoinFlights', coins=[ref(c['id']) for c in flights])], children=flights))

    # A key: a big gold key with a blue gem and a sparkle, so it reads as something to grab.
    write('templates/hazards/key.json', obj('Key', comps=pickup_body(0.9) + [comp('Takeable', objectType='Key')], children=[
        mesh('Bow', 'cylinder', 'key', pos=(0, 0.45, 0), rot=(90, 0, 0), scale=(0.6, 0.1, 0.6)),
        mesh('Gem', 'sphere', 'key_gem', pos=(0, 0.45, -0.06), scale=0.25),
        mesh('Shaft', 'box', 'key', pos=(0, -0.25, 0), scale=(0.14, 0.9, 0.1)),
        mesh('Bit1', 'box', 'key', pos=(0.16, -0.55, 0), scale=(0.2, 0.12, 0.1)),
        mesh('Bit2', 'box', 'key', pos=(0.13, -0.35, 0), scale=(0.14, 0.1, 0.1)),
        glow('Sparkle', '#fff6a0', rate=20, size=(0.15, 0.35), life=0.5, radius=0.6)]))

    write('templates/hazards/key_dropper.json', obj('KeyDropper', comps=[
        comp('KeyDropper', keyTemplate=tpl('hazards/key'), fromLevel=2, chance=35, minDelay=4, maxDelay=20)]))

    # The bonus level: four coin cannons on the ground in front of side 0 (a bonus level is played
    # there), two at each flank, firing across the view. Hidden until a bonus level starts.
    cannons = []
    spots = [('CannonL1', (-5.5, 0.4, -14), 1), ('CannonL2', (-4, 0.4, -20), 1),
             ('CannonR1', (5.5, 0.4, -14), -1), ('CannonR2', (4, 0.4, -20), -1)]
    for name, pos, sense in spots:
        base = 62 if sense > 0 else 118
        forces = [{'force': 600 + 40 * k, 'angle': base + sense * 5 * k} for k in range(4)]
        tilt = -(90 - 62) * sense
        # The barrel's axis (its local y, turned by the tilt) points along the shot; it kicks back down it.
        axis = (-math.sin(math.radians(tilt)), math.cos(math.radians(tilt)), 0)
        barrel = name.lower() + '_barrel'
        cannons.append(obj(name, pos=pos, oid=name.lower(), active=False, comps=[
            comp('BonusSpawner', bombTemplate=tpl('hazards/coin'), forces=forces, cannon=ref(name.lower()))] +
            shot_motion(barrel, tuple(round(-0.3 * a, 4) for a in axis)) +
            cannon_target(center=(0, 0.45, 0), size=(1.2, 1.3, 1.0)), children=[
            mesh('Carriage', 'box', 'cannon', scale=(1.2, 0.5, 1.0)),
            dict(mesh('Barrel', 'cylinder', 'coin_rim', pos=(0, 0.6, 0), rot=(0, 0, tilt), scale=(0.5, 0.7, 0.5)), id=barrel)]))
    write('templates/hazards/bonus_level.json', obj('BonusLevel', comps=[
        comp('BonusLevel', bonusSpawners=[ref(c['id']) for c in cannons])], children=cannons))

    # The tracing mini-game's objects (the battle only ever hides them).
    points = [obj('Point%d' % i, oid='point%d' % i, pos=p, children=[mesh('Marker', 'sphere', 'tumor_ok', scale=0.05)])
              for i, p in enumerate([(-0.3, 0.1, 0), (0, 0.3, 0), (0.3, 0.1, 0)])]
    write('templates/hazards/osu.json', obj('Osu', active=False, comps=[
        comp('Osu', osuPoints=[{'point': ref('point%d' % i)} for i in range(3)])], children=points))
    write('templates/hazards/brush_mark.json', mesh('BrushMark', 'sphere', 'tumor_touched', scale=0.05))
    write('templates/hazards/osu_editor.json', obj('OsuEditor', active=False, comps=[
        comp('OsuEditor', brushContainer=ref('brushes'), brushTemplate=tpl('hazards/brush_mark'), target=ref('pad'))], children=[
        obj('Pad', oid='pad', comps=[comp('BoxCollider', size=[2, 2, 0.05])]),
        obj('Brushes', oid='brushes')]))


if __name__ == '__main__':
    write_templates()
