"""The battle's figures built from primitives, and the keyframed clips that move their parts.

A figure stands on the rig (scaled by the mob's size, so every figure is built at height ~1.8):
Rig > Body (pivot at the hips) > Head (pivot at the neck), ArmL, ArmR (pivots at the shoulders);
Rig > LegL, LegR (pivots at the hips). Limbs hang from their pivots, so a clip turns them there.
Faces look along +Z (towards the tower); the camera mostly sees their backs.

Clips are written as absolute local values: the rest pose of each part plus the motion, so one
shape of motion fits every build. Used by make_battle_data.py.
"""
import math

RIG = 'Rig'
BODY = 'Rig/Body'
HEAD = 'Rig/Body/Head'
ARM_L = 'Rig/Body/ArmL'
ARM_R = 'Rig/Body/ArmR'
LEG_L = 'Rig/LegL'
LEG_R = 'Rig/LegR'
LIMBS = (BODY, HEAD, ARM_L, ARM_R, LEG_L, LEG_R)


def _b():
    # The scene writer's helpers (obj, mesh, comp); imported late, it imports this module.
    import make_battle_data
    return make_battle_data


class Build:
    """Proportions of a figure at unit size (metres before the rig's scale)."""

    def __init__(self, skin, cloth, leg=0.7, torso=0.65, width=0.7, depth=0.45, head=0.25, arm=0.6, arm_w=0.18,
                 leg_w=0.2, hunch=0.0, head_shape='sphere', torso_shape='roundedbox', boots='wood'):
        self.skin, self.cloth, self.boots = skin, cloth, boots
        self.leg, self.torso, self.width, self.depth, self.head = leg, torso, width, depth, head
        self.arm, self.arm_w, self.leg_w, self.hunch = arm, arm_w, leg_w, hunch
        self.head_shape, self.torso_shape = head_shape, torso_shape

    def rest(self):
        """Local pose of each animated part: path -> (position, euler, scale)."""
        sx = self.width / 2 + self.arm_w * 0.45
        return {
            BODY: ((0, self.leg, 0), (self.hunch, 0, 0), (1, 1, 1)),
            HEAD: ((0, self.torso, 0), (-self.hunch, 0, 0), (1, 1, 1)),
            ARM_L: ((-sx, self.torso * 0.88, 0), (0, 0, -6), (1, 1, 1)),
            ARM_R: ((sx, self.torso * 0.88, 0), (0, 0, 6), (1, 1, 1)),
            LEG_L: ((-self.width * 0.24, self.leg, 0), (0, 0, 0), (1, 1, 1)),
            LEG_R: ((self.width * 0.24, self.leg, 0), (0, 0, 0), (1, 1, 1)),
        }


def _limb(b, name, material, length, width, end=None, end_scale=None, extra=None):
    """A limb hanging from its pivot: a capsule of `length`, and a hand or foot at its end."""
    parts = [b.mesh(name + 'Mesh', 'capsule', material, pos=(0, -length / 2, 0), scale=(width, length / 2, width))]
    if end:
        shape, mat, offset, rot = end
        parts.append(b.mesh(name + 'End', shape, mat, pos=(offset[0], -length + offset[1], offset[2]), rot=rot, scale=end_scale))
    return parts + (extra or [])


def figure(build, extras=None, armour=()):
    """The rig of a figure. extras: part path -> list of extra objects (ears, weapons, horns);
    armour: (parent path, object) pairs, each object an armour piece container."""
    b = _b()
    extras = extras or {}
    rest = build.rest()
    kids = {p: list(extras.get(p, [])) for p in LIMBS}
    for parent, piece in armour:
        kids[parent].append(piece)

    def part(path, name, meshes):
        pos, rot, _ = rest[path]
        return b.obj(name, pos=pos, rot=rot, children=meshes + kids[path])

    head = part(HEAD, 'Head', [
        b.mesh('Skull', build.head_shape, build.skin, pos=(0, build.head * 0.95, 0), scale=build.head * 2),
        b.mesh('EyeL', 'sphere', 'eye', pos=(-build.head * 0.38, build.head * 1.05, build.head * 0.82), scale=build.head * 0.36),
        b.mesh('EyeR', 'sphere', 'eye', pos=(build.head * 0.38, build.head * 1.05, build.head * 0.82), scale=build.head * 0.36)])
    hand = ('sphere', build.skin, (0, 0, 0), None)
    arm_l = part(ARM_L, 'ArmL', _limb(b, 'ArmL', build.skin, build.arm, build.arm_w, hand, build.arm_w * 1.35))
    arm_r = part(ARM_R, 'ArmR', _limb(b, 'ArmR', build.skin, build.arm, build.arm_w, hand, build.arm_w * 1.35))
    body = part(BODY, 'Body', [b.mesh('Torso', build.torso_shape, build.cloth, pos=(0, build.torso / 2, 0),
                                      scale=(build.width, build.torso, build.depth))])
    body['children'] += [head, arm_l, arm_r]
    # A boot: the wedge turned so it is high at the heel and slopes to the toe.
    foot = ('wedge', build.boots, (0, 0.05, build.leg_w * 0.3), (0, 180, 0))
    foot_scale = (build.leg_w * 1.1, 0.14, build.leg_w * 1.6)
    leg_l = part(LEG_L, 'LegL', _limb(b, 'LegL', build.skin, build.leg, build.leg_w, foot, foot_scale))
    leg_r = part(LEG_R, 'LegR', _limb(b, 'LegR', build.skin, build.leg, build.leg_w, foot, foot_scale))
    rig = b.obj(RIG, children=[body, leg_l, leg_r])
    _small_casts_no_shadow(rig)
    return rig


def _small_casts_no_shadow(node):
    """Eyes, hands, buckles and the like: their shadows are specks, but each costs the shadow pass."""
    scale = node.get('scale', 1)
    largest = scale if isinstance(scale, (int, float)) else max(scale)
    for c in node.get('components', []):
        if c['type'] == 'MeshRenderer' and largest < 0.2:
            c['fields']['castShadows'] = False
    for child in node.get('children', []):
        _small_casts_no_shadow(child)


def held_in_hand(build, parts):
    """Objects for an arm's hand: moved to the end of the arm, pointing forward."""
    return [dict(p, position=[p['position'][0], round(p['position'][1] - build.arm, 4), p['position'][2]]) for p in parts]


def armour_piece(name, parts):
    """A container that falls apart into its parts when it is knocked off."""
    return _b().obj(name, oid=name.lower(), children=parts)


def armour_set(build, count, material='iron'):
    """Up to seven pieces, in the order the strong mobs lose them from the data's point of view."""
    b = _b()
    h, w, t, d, a, l = build.head, build.width, build.torso, build.depth, build.arm_w, build.leg_w
    pieces = [
        (HEAD, armour_piece('Helmet', [
            b.mesh('Dome', 'sphere', material, pos=(0, h * 1.2, 0), scale=(h * 2.25, h * 1.6, h * 2.25)),
            b.mesh('Crest', 'roundedbox', 'cloth_red', pos=(0, h * 2.0, -h * 0.1), scale=(h * 0.25, h * 0.5, h * 1.6))])),
        (ARM_L, armour_piece('ShoulderL', [b.mesh('Pauldron', 'sphere', material, pos=(0, -a * 0.2, 0), scale=(a * 2.1, a * 1.4, a * 2.1))])),
        (ARM_R, armour_piece('ShoulderR', [b.mesh('Pauldron', 'sphere', material, pos=(0, -a * 0.2, 0), scale=(a * 2.1, a * 1.4, a * 2.1))])),
        (BODY, armour_piece('Breastplate', [
            b.mesh('Front', 'roundedbox', material, pos=(0, t * 0.58, d / 2 + 0.02), scale=(w * 0.86, t * 0.62, 0.09)),
            b.mesh('Back', 'roundedbox', material, pos=(0, t * 0.58, -d / 2 - 0.02), scale=(w * 0.86, t * 0.62, 0.09))])),
        (ARM_L, armour_piece('Shield', [
            b.mesh('Board', 'cylinder', material, pos=(-a * 0.9, -build.arm * 0.55, 0.05), rot=(0, 0, 90), scale=(0.62, 0.04, 0.62)),
            b.mesh('Boss', 'sphere', 'gold', pos=(-a * 0.9 - 0.05, -build.arm * 0.55, 0.05), scale=0.16)])),
        (BODY, armour_piece('Belt', [
            b.mesh('Band', 'roundedbox', 'wood', pos=(0, 0.06, 0), scale=(w * 1.06, 0.12, d * 1.1)),
            b.mesh('Buckle', 'box', 'gold', pos=(0, 0.06, d * 0.56), scale=(0.12, 0.1, 0.03))])),
        (LEG_L, armour_piece('Greaves', [b.mesh('Guard', 'roundedbox', material, pos=(0, -build.leg * 0.6, l * 0.2), scale=(l * 1.3, build.leg * 0.45, l * 0.9))])),
    ]
    return pieces[:count]


# --------------------------------------------------------------------------------------------
# Clips. A motion is a function of the clip's progress p (0..1) giving, per part, offsets from the
# rest pose: 'pos' added, 'rot' (Euler degrees) added, 'scale' multiplied.

def _add(a, b):
    return [round(x + y, 4) for x, y in zip(a, b)]


def _mul(a, b):
    return [round(x * y, 4) for x, y in zip(a, b)]


def sample(rest, length, motion, steps=8, marks=()):
    """Tracks for one state: motion(p) -> {path: {'pos'|'rot'|'scale': (x, y, z)}}, keyed at `steps`+1
    evenly spaced times (the last equals the first for a loop) and at the marked times (a blow lands
    on its event's frame)."""
    # Rounded for the file, never past the clip's end (lengths like 0.8999999999999999).
    times = sorted({min(round(length * k / steps, 4), length) for k in range(steps + 1)} |
                   {min(round(t, 4), length) for t in marks})
    frames = [(t, motion(t / length)) for t in times]
    tracks = {}
    for path in sorted({p for _, f in frames for p in f}):
        pos, rot, scale = rest[path]
        channels = {}
        for name, key, base, combine in (('position', 'pos', pos, _add), ('rotation', 'rot', rot, _add),
                                         ('scale', 'scale', scale, _mul)):
            if any(key in f.get(path, {}) for _, f in frames):
                default = (1, 1, 1) if key == 'scale' else (0, 0, 0)
                channels[name] = [[t, combine(base, f.get(path, {}).get(key, default))] for t, f in frames]
        tracks[path] = channels
    return tracks


def _wave(p, k=1.0, shift=0.0):
    return math.sin(2 * math.pi * (p * k + shift))


def _bell(p, at, width):
    """A smooth bump peaking at `at` (progress), zero outside `width` on each side."""
    x = (p - at) / width
    return 0.5 + 0.5 * math.cos(math.pi * x) if abs(x) < 1 else 0.0


class Style:
    """How a figure moves: stride of the legs, swing of the arms, bob and lean of the body."""

    def __init__(self, stride=32, swing=28, bob=0.05, lean=8, twist=6, climb=34, flap=30, heavy=False):
        self.stride, self.swing, self.bob, self.lean, self.twist = stride, swing, bob, lean, twist
        self.climb, self.flap, self.heavy = climb, flap, heavy


def run_motion(s):
    def m(p):
        w = _wave(p)
        return {
            LEG_L: {'rot': (-s.stride * w, 0, 0)},
            LEG_R: {'rot': (s.stride * w, 0, 0)},
            ARM_L: {'rot': (s.swing * w, 0, 0)},
            ARM_R: {'rot': (-s.swing * w, 0, 0)},
            # Two bobs a stride; a heavy walker rolls from side to side as well.
            BODY: {'pos': (s.bob * 0.6 * w if s.heavy else 0, s.bob * (0.5 - 0.5 * math.cos(4 * math.pi * p)), 0),
                   'rot': (s.lean + 2 * _wave(p, 2), s.twist * w, (4 * w) if s.heavy else 0)},
            HEAD: {'rot': (-s.lean * 0.6, -s.twist * 0.6 * w, 0)},
        }
    return m


def climb_motion(s):
    def m(p):
        w = _wave(p)
        return {
            ARM_L: {'rot': (-150 + s.climb * w, 0, 8)},
            ARM_R: {'rot': (-150 - s.climb * w, 0, -8)},
            LEG_L: {'rot': (-35 - 30 * w, 0, 0)},
            LEG_R: {'rot': (-35 + 30 * w, 0, 0)},
            BODY: {'pos': (0, 0.04 * _wave(p, 2), 0), 'rot': (10, 0, 5 * w)},
            HEAD: {'rot': (-25, 0, 0)},
        }
    return m


def fly_motion(s):
    def m(p):
        w = _wave(p)
        return {
            ARM_L: {'rot': (0, 0, -(75 + s.flap * w))},
            ARM_R: {'rot': (0, 0, 75 + s.flap * w)},
            LEG_L: {'rot': (28 + 6 * w, 0, -4)},
            LEG_R: {'rot': (22 - 6 * w, 0, 4)},
            BODY: {'pos': (0, 0.06 * w, 0), 'rot': (24, 0, 0)},
            HEAD: {'rot': (-20, 0, 0)},
        }
    return m


def strike_motion(s, at, arms=(ARM_R,), both=False):
    """Wind up, blow at progress `at`, follow through and recover by the end of the loop."""
    def m(p):
        wind = _bell(p, at * 0.62, at * 0.62)     # arm back and up before the blow
        blow = _bell(p, at, 0.18)                 # the swing through
        raise_ = -165 * wind - 25 * blow
        out = {
            BODY: {'rot': (-12 * wind + 22 * blow, 10 * wind - 10 * blow, 0), 'pos': (0, -0.04 * blow, 0.05 * blow)},
            HEAD: {'rot': (-10 * blow, 0, 0)},
            LEG_L: {'rot': (-18, 0, 0)},
            LEG_R: {'rot': (14, 0, 0)},
            ARM_L: {'rot': (-35 - 20 * blow, 0, 0)},
        }
        for arm in (ARM_L, ARM_R) if both else arms:
            out[arm] = {'rot': (raise_, 0, 0)}
        return out
    return m


def die_motion(s):
    def m(p):
        fall = min(1.0, p / 0.5)
        fall = fall * fall * (3 - 2 * fall)
        fling = min(1.0, p / 0.25)
        return {
            BODY: {'rot': (-80 * fall, 0, 15 * fall), 'pos': (0, -0.25 * fall, 0)},
            HEAD: {'rot': (-35 * fall, 20 * fall, 0)},
            ARM_L: {'rot': (-40 * fling, 0, -110 * fling)},
            ARM_R: {'rot': (-60 * fling, 0, 120 * fling)},
            LEG_L: {'rot': (-50 * fall, 0, -15 * fall)},
            LEG_R: {'rot': (-20 * fall, 0, 20 * fall)},
        }
    return m


def ground_pound_motion(s, at):
    """Both fists raised high and brought down on the ground at progress `at`."""
    def m(p):
        up = _bell(p, at * 0.6, at * 0.6)
        slam = _bell(p, at, 0.12)
        return {
            ARM_L: {'rot': (-170 * up + 10 * slam, 0, -15 * up)},
            ARM_R: {'rot': (-170 * up + 10 * slam, 0, 15 * up)},
            BODY: {'rot': (-15 * up + 35 * slam, 0, 0), 'pos': (0, 0.08 * up - 0.12 * slam, 0)},
            HEAD: {'rot': (-15 * up, 0, 0)},
            LEG_L: {'rot': (-20 * slam, 0, -8)},
            LEG_R: {'rot': (-20 * slam, 0, 8)},
        }
    return m


def climb_strike_motion(s, at):
    climb = climb_motion(s)
    strike = strike_motion(s, at)

    def m(p):
        out = climb(p)
        out[ARM_R] = strike(p)[ARM_R]
        out[BODY] = {'pos': (0, 0, 0), 'rot': (10 + 15 * _bell(p, at, 0.18), 0, 0)}
        return out
    return m


def flinch_motion(s, motion):
    """A stroke that does not kill: the figure keeps its motion's pose (from the start of its cycle) and
    reels, the body jolted forward and down, the head thrown back, the arms flung out; the jolt is at
    its height a fifth of the way in and eases out by the end."""
    def m(p):
        k = _smooth(p / 0.2) if p < 0.2 else 1 - _smooth((p - 0.2) / 0.8)
        out = {path: dict(v) for path, v in motion(p * 0.5).items()}

        def add(path, key, d):
            part = out.setdefault(path, {})
            part[key] = tuple(a + b * k for a, b in zip(part.get(key, (0, 0, 0)), d))
        add(BODY, 'rot', (20, 0, 8))
        add(BODY, 'pos', (0, -0.08, 0.06))
        add(HEAD, 'rot', (-35, 0, 0))
        add(ARM_L, 'rot', (-25, 0, -55))
        add(ARM_R, 'rot', (-25, 0, 55))
        add(LEG_L, 'rot', (12, 0, 0))
        add(LEG_R, 'rot', (-12, 0, 0))
        return out
    return m


def _smooth(x):
    x = min(1.0, max(0.0, x))
    return x * x * (3 - 2 * x)


def with_tracks(controller, rest, style):
    """The controller with a clip for each of its states (the states, events and lengths stay)."""
    motions = {
        'Run': lambda st: run_motion(style),
        'Climb': lambda st: climb_motion(style),
        'Fly': lambda st: fly_motion(style),
        'Hit': lambda st: strike_motion(style, st['events'][0]['time'] / st['length']),
        'Die': lambda st: die_motion(style),
        'ClimbHit': lambda st: climb_strike_motion(style, st['events'][0]['time'] / st['length']),
        'HitGround': lambda st: ground_pound_motion(style, st['events'][0]['time'] / st['length']),
        'SmithAttack': lambda st: strike_motion(style, st['events'][0]['time'] / st['length'], both=True),
        'FlinchRun': lambda st: flinch_motion(style, run_motion(style)),
        'FlinchClimb': lambda st: flinch_motion(style, climb_motion(style)),
        'FlinchFly': lambda st: flinch_motion(style, fly_motion(style)),
    }
    out = dict(controller)
    out['crossFade'] = 0.15
    states = []
    for st in controller['states']:
        st = dict(st)
        if st['name'] in motions:
            # Loops key more often: their swings are sine waves; one-off clips ease in.
            st['tracks'] = sample(rest, st['length'], motions[st['name']](st), steps=12 if st.get('loop') else 10,
                                  marks=[e['time'] for e in st.get('events', [])])
        states.append(st)
    out['states'] = states
    return out


# --------------------------------------------------------------------------------------------
# The defender on the tower: idles on guard, cheers a win, slumps at a loss.

def defender_motions():
    def base(p):
        w = _wave(p)
        return {
            BODY: {'pos': (0, 0.015 * _wave(p, 2), 0), 'rot': (2 * w, 0, 0)},
            HEAD: {'rot': (0, 18 * _wave(p, 1, 0.25), 0)},
            ARM_R: {'rot': (-55 + 8 * w, 0, 10)},
            ARM_L: {'rot': (-10, 0, -28 - 4 * w)},
        }

    def win(p):
        hop = 0.5 - 0.5 * math.cos(4 * math.pi * p)
        return {
            BODY: {'pos': (0, 0.28 * hop, 0), 'rot': (-8 * hop, 0, 0)},
            HEAD: {'rot': (-20 * hop, 0, 0)},
            ARM_L: {'rot': (-165 + 15 * hop, 0, -20)},
            ARM_R: {'rot': (-170 + 15 * hop, 0, 20)},
            LEG_L: {'rot': (-30 * hop, 0, 0), 'pos': (0, 0.28 * hop, 0)},
            LEG_R: {'rot': (-25 * hop, 0, 0), 'pos': (0, 0.28 * hop, 0)},
        }

    def lose(p):
        f = min(1.0, p / 0.6)
        f = f * f * (3 - 2 * f)
        return {
            BODY: {'pos': (0, -0.22 * f, 0.05 * f), 'rot': (38 * f, 0, 0)},
            HEAD: {'rot': (30 * f, 0, 0)},
            ARM_L: {'rot': (10 * f, 0, -5 * f)},
            ARM_R: {'rot': (5 * f, 0, 5 * f)},
            LEG_L: {'rot': (-45 * f, 0, 0), 'pos': (0, -0.22 * f, 0)},
            LEG_R: {'rot': (-20 * f, 0, 0), 'pos': (0, -0.22 * f, 0)},
        }
    return {'Base': base, 'Win1': win, 'Lose': lose}


def defender_controller(build):
    states = [{'name': 'Base', 'length': 1.2, 'loop': True}, {'name': 'Win1', 'length': 1.5, 'loop': True},
              {'name': 'Lose', 'length': 1.0}]
    motions = defender_motions()
    for st in states:
        st['tracks'] = sample(build.rest(), st['length'], motions[st['name']], steps=12)
    return {'defaultState': 'Base', 'crossFade': 0.2, 'states': states,
            'transitions': [{'trigger': n, 'to': n} for n in ('Base', 'Win1', 'Lose')]}
