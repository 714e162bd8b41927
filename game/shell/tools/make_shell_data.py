#!/usr/bin/env python3
"""Writes the shell's designer data: the first scene (data/scenes/Loading.json) with its loading
overlay, the rate window and rate prompt templates (data/templates/shell/), and the store page
settings. Run from anywhere:  python3 game/shell/tools/make_shell_data.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import scene_json  # noqa: E402
from scene_json import call, comp, ref  # noqa: E402
from scene_json import ui_obj as obj  # noqa: E402


def write(rel, doc):
    # The shell's files hold the loading texts in every language: kept readable.
    scene_json.write(rel, doc, ensure_ascii=False)


def label(name, text_key, pos, size, font, depth, color='#ffffff', oid=None, active=None):
    return obj(name, pos, [comp('Label', text='', fontSize=font, color=color, width=size[0], height=size[1],
                                depth=depth, alignment='MiddleCenter'),
                           comp('LocalizedLabel', key=text_key)], oid=oid, active=active)


def button(name, pos, size, color, depth, calls, caption_key, font=50, oid=None, extra=None):
    return obj(name, pos, [comp('UiSprite', width=size[0], height=size[1], color=color, depth=depth),
                           comp('Button', onClick=calls)] + (extra or []),
               [label('Caption', caption_key, (0, 0), (size[0] - 20, size[1] - 10), font, depth + 1)], oid=oid)


# The rate window: five stars that light one by one after a rating, a close button.
def rate_window():
    depth = 80
    stars = []
    for i in range(5):
        sid = 'star%d' % (i + 1)
        lit = obj('Lit', None, [comp('UiSprite', width=130, height=130, color='#ffd23f', depth=depth + 3),
                                comp('TweenAlpha', **{'from': 0, 'to': 1, 'duration': 0.25})],
                  oid=sid + 'Lit', active=False)
        stars.append(obj('Star%d' % (i + 1), (-340 + 170 * i, -20),
                         [comp('UiSprite', width=150, height=150, color='#4a5878', depth=depth + 2),
                          comp('Button', onClick=[call(sid, 'StarRate', 'OnClick')]),
                          comp('StarRate', activeStar=ref(sid + 'Lit'), value=i + 1, tweenAlpha=ref(sid + 'Lit'))],
                         [lit, label('Number', 'Star%d' % (i + 1), (0, 0), (120, 120), 56, depth + 4, '#1c2438')], oid=sid))
    return obj('RateWindow',
               comps=[comp('Widget', width=1080, height=1920, color='#000000b0', depth=depth, blocksTouches=True),
                      comp('StarRate_Pref', textRate=ref('rateText'), textAfterRate=ref('rateThanks'),
                           stars=[ref('star%d' % (i + 1)) for i in range(5)], starsParent=ref('stars'),
                           deltaEnableStar=0.2),
                      comp('Panel', depth=70)],
               children=[
                   obj('Frame', None, [comp('UiSprite', width=940, height=700, color='#1c2438', depth=depth + 1)]),
                   label('Text', 'RateText', (0, 200), (860, 200), 54, depth + 2, oid='rateText'),
                   label('Thanks', 'RateThanks', (0, 200), (860, 200), 54, depth + 2, '#ffe060', oid='rateThanks',
                         active=False),
                   obj('Stars', (0, 0), children=stars, oid='stars'),
                   button('Later', (0, -230), (420, 130), '#8a3030', depth + 2,
                          [call('later', 'StarRate_BtnClose', 'OnClick')], 'RateLater', oid='later',
                          extra=[comp('StarRate_BtnClose', isJustClose=False)]),
               ])


# The rate prompt's controller and reminder; a scene holding it sets `windowParent` to its UI root.
def rate_prompt():
    return obj('RatePrompt', comps=[
        comp('StarsRateController', windowPath='shell/RateWindow',
             minValue_OpenUrl=5),
        comp('RateDialog', timeCountType='InGame', showOnce=True, firstShowTime=3600, secondShowTime=604800),
    ])


def loading_overlay():
    depth = 90
    return obj('LoadingScreen', comps=[
        comp('LoadingScreen', dontDestroy=True, labelPerfixKey='Loading', loadingScreen=ref('overlay'), loadingLabel=ref('loadingLabel'),
             progressBarUI=ref('progressFill'), progressPercentLabelUI=ref('percent'))],
        children=[obj('UI Root', comps=[comp('UiRoot')], children=[
            obj('Overlay', None, [comp('UiSprite', width=1080, height=1920, color='#141b2b', depth=depth,
                                       blocksTouches=True)], oid='overlay', active=False,
                children=[
                    obj('Title', (0, 320), [comp('Label', text='FOUR WALLS', fontSize=110, color='#ffd23f',
                                                  width=1000, height=180, depth=depth + 1, alignment='MiddleCenter')]),
                    obj('Label', (0, 40), [comp('Label', text='Loading', fontSize=64, color='#ffffff', width=600,
                                                 height=110, depth=depth + 1, alignment='MiddleLeft')],
                        oid='loadingLabel'),
                    obj('Bar', (0, -120), [comp('UiSprite', width=760, height=56, color='#2c3852', depth=depth + 1)]),
                    obj('Fill', (0, -120), [comp('UiSprite', width=740, height=40, color='#3aa84a', depth=depth + 2,
                                                 type='Filled', fillDirection='Horizontal')], oid='progressFill'),
                    obj('Percent', (0, -210), [comp('Label', text='0%', fontSize=48, color='#c0c8d8', width=300,
                                                    height=80, depth=depth + 1, alignment='MiddleCenter')],
                        oid='percent'),
                ])])])


def loading_scene():
    return {'objects': [
        {'name': 'Main Camera', 'components': [{'type': 'Camera', 'fields': {'backgroundColor': '#141b2b'}}]},
        {'template': 'shell/LanguageTexts'},
        {'template': 'shell/LoadingOverlay'},
        obj('Loader', comps=[comp('LoadSceneGame', levelName='Battle')]),
    ]}


# The mark over a pick-up: "+1" for a good one (a coin), "-1" for a bad one (a bomb); it pops up and
# goes when its tween ends.
def good_miss():
    return obj('GoodMiss', comps=[
        comp('GoodAndMiss', good=ref('good'), miss=ref('miss')),
        {'type': 'TweenScale', 'fields': {'from': [0.3, 0.3, 0.3], 'to': [1, 1, 1], 'duration': 0.6, 'easing': 'OutBack',
                                          'ignoreTimeScale': False,
                                          'onFinishedCalls': [{'target': ref('mark'), 'component': 'GoodAndMiss',
                                                               'method': 'EndTween'}]}}],
        oid='mark', children=[
            obj('Good', (0, 1.2), [comp('WorldText', text='+1', size=1.0, color='#ffe060')], oid='good'),
            obj('Miss', (0, 1.2), [comp('WorldText', text='-1', size=1.0, color='#ff4040')], oid='miss', active=False)])


# Over a scene that has just arrived: the loading overlay's colour fading away, so the scene does not
# pop in at once; it takes no touches, and it removes itself a second in, once faded.
def scene_curtain():
    return obj('SceneCurtain', comps=[
        comp('UiSprite', width=4000, height=4000, color='#141b2b', depth=0),
        comp('Panel', depth=100),
        {'type': 'TweenAlpha', 'fields': {'from': 1, 'to': 0, 'duration': 0.4, 'easing': 'InQuad'}},
        comp('DestroyOnStart')])


# The text table: one file of entries per subsystem, read by the scene's LanguageTexts.
TEXT_FILES = ['texts/shell.json', 'texts/ui.json']


def language_texts():
    return obj('LanguageTexts', comps=[comp('LanguageTexts', textFiles=TEXT_FILES)])


write('templates/shell/LanguageTexts.json', language_texts())
write('templates/shell/RateWindow.json', rate_window())
write('templates/shell/RatePrompt.json', rate_prompt())
write('templates/shell/LoadingOverlay.json', loading_overlay())
write('templates/shell/GoodMiss.json', good_miss())
write('templates/shell/SceneCurtain.json', scene_curtain())
write('scenes/Loading.json', loading_scene())
