"""The scene format's building blocks for the data generators under game/*/tools/: objects,
components, references, templates, button calls, and writing a file under data/ the way every
checked-in data file is written (one-space indent, a final newline).

A generator puts this folder on its path and imports what it uses:
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
    from scene_json import comp, obj, ref, write  # noqa: E402
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
DATA = os.path.join(ROOT, 'data')


def write(rel, doc, ensure_ascii=True):
    """Writes `doc` to data/`rel`. Texts for players (Cyrillic) pass ensure_ascii=False to stay readable."""
    path = os.path.join(DATA, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        json.dump(doc, f, indent=1, ensure_ascii=ensure_ascii)
        f.write('\n')


def ref(i):
    return {'ref': i}


def tpl(path):
    return {'template': path}


def comp(t, enabled=None, **fields):
    c = {'type': t}
    if enabled is not None:
        c['enabled'] = enabled
    if fields:
        c['fields'] = fields
    return c


def call(target, component, method, argument=None):
    """A button binding: `method` of `component` on the object with id `target`."""
    c = {'target': ref(target), 'component': component, 'method': method}
    if argument is not None:
        c['argument'] = argument
    return c


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, oid=None, active=None, layer=None, tag=None):
    """A scene object; numbers of the transform are kept to four decimals so outputs stay stable."""
    o = {'name': name}
    if oid:
        o['id'] = oid
    if active is not None:
        o['active'] = active
    if tag:
        o['tag'] = tag
    if layer is not None:
        o['layer'] = layer
    if pos is not None:
        o['position'] = [round(v, 4) for v in pos]
    if rot is not None:
        o['rotation'] = [round(v, 4) for v in rot]
    if scale is not None:
        o['scale'] = scale if isinstance(scale, (int, float)) else [round(v, 4) for v in scale]
    if comps:
        o['components'] = comps
    if children:
        o['children'] = children
    return o


def ui_obj(name, pos=None, comps=None, children=None, oid=None, active=None, rot=None):
    """A UI object: `pos` is (x, y) on the panel, `rot` a turn in the panel's plane (degrees)."""
    o = {'name': name}
    if oid:
        o['id'] = oid
    if active is not None:
        o['active'] = active
    if pos is not None:
        o['position'] = [pos[0], pos[1], 0]
    if rot is not None:
        o['rotation'] = [0, 0, rot]
    if comps:
        o['components'] = comps
    if children:
        o['children'] = children
    return o
