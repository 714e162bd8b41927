#!/usr/bin/env python3
"""Writes the economy's templates (data/templates/economy/): the crystal store, the economy's panels
(bonus panel with the prize wheel, achievements window, crystal dialogs) with their controllers, the
achievement rows and the wheel's sector. Scenes compose them; the battle scene places CrystalStore
among its services and Economy under its UI root.
Run from anywhere:  python3 game/economy/tools/make_economy_templates.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import scene_json  # noqa: E402
from scene_json import call, comp, ref  # noqa: E402
from scene_json import ui_obj as obj  # noqa: E402

# Widgets of the economy's panels sit above the battle's panels (depth 10..32), the wallet's
# dialogs (19..22) and the daily calendar (38..41) that opens with the bonus panel; the crystal
# dialogs sit above the bonus panel they are opened from.
PANEL = 50
DIALOG = 70
CRYSTAL = '#40d0ff'


def write(name, doc):
    scene_json.write('templates/economy/' + name + '.json', doc)


def sprite(name, pos, w, h, color, depth, oid=None, active=None, fill=None, block=False, rot=None, children=None, extra=None):
    f = dict(width=w, height=h, color=color, depth=depth)
    if fill:
        f.update(type='Filled', fillDirection=fill, fillAmount=0.0)
    if block:
        f['blocksTouches'] = True
    if rot:
        f['cornerRadius'] = 6  # a turned square (the crystal) keeps its points
    return obj(name, pos, [comp('UiSprite', **f)] + (extra or []), children, oid, active, rot)


def label(name, pos, text, depth, size=48, color='#ffffff', w=600, h=90, oid=None, active=None, align='MiddleCenter'):
    return obj(name, pos, [comp('Label', text=text, fontSize=size, color=color, width=w, height=h, depth=depth,
                                alignment=align)], oid=oid, active=active)


def button(name, pos, text, calls, depth, w=420, h=130, color='#3aa84a', oid=None, active=None, size=46, extra=None,
           children=None):
    return obj(name, pos, [comp('UiSprite', width=w, height=h, color=color, depth=depth), comp('Button', onClick=calls)] +
               (extra or []), [label('Text', (0, 0), text, depth + 1, size=size, w=w - 20, h=h - 10)] + (children or []),
               oid, active)


def panel(name, oid, depth, dim, children):
    # The container keeps full alpha (a widget's alpha multiplies down to its children); the dim
    # background is a sprite of its own behind the content.
    return obj(name, (0, 0), [comp('Widget', width=1080, height=1920, depth=depth, blocksTouches=True)],
               [sprite('Dim', (0, 0), 1080, 1920, dim, depth)] + children, oid, False)


def dialog(name, oid, title, body, buttons, amount=None):
    kids = [sprite('Frame', (0, 0), 900, 760, '#26324a', DIALOG + 1),
            label('Title', (0, 270), title, DIALOG + 3, size=64, w=820, h=120),
            label('Body', (0, 130), body, DIALOG + 3, size=42, w=820, h=140)]
    if amount:
        kids.append(label('Amount', (0, 10), amount[1], DIALOG + 3, size=84, color=CRYSTAL, w=700, h=120, oid=amount[0]))
    return panel(name, oid, DIALOG, '#000000b0', kids + buttons)


# ---- Achievements.

ROW_HEIGHT = 206  # an achievement row; the window's grid steps 14 more


def achieve_row(name, color, dots, daily):
    """One row: icon, name and progress, bar, dots per reward level, the reward with its currency
    icon and take button, and the mark shown once every reward is taken."""
    d = PANEL + 3
    # Rows are tall enough for a name and progress on two lines of the smallest type and a DAILY tag
    # over the icon.
    dot_objs = [sprite('Dot%d' % i, (-300 + 44 * i, -78), 28, 28, '#ffe060', d + 1, oid='dot%d' % i, active=False)
                for i in range(dots)]
    take = button('Take', (0, -40), 'TAKE', [call('row', 'Achieve', 'GetReward')], d + 2, w=200, h=76, size=40,
                  oid='btnGet', active=False)
    reward = obj('Reward', (360, 0), [comp('Widget', width=240, height=170, depth=d),
                                      comp('TweenScale', enabled=False, style='PingPong', duration=0.5,
                                           easing='InOutSine', **{'from': [1, 1, 1], 'to': [1.08, 1.08, 1]})],
                 [sprite('CurrencyIcon', (-70, 40), 44, 44, CRYSTAL, d + 1, oid='currencyIcon', rot=45),
                  label('Amount', (20, 40), '0', d + 1, size=44, color='#ffe060', w=140, h=60, oid='rewardAmount'),
                  take], oid='btnGetParent')
    kids = [sprite('Back', (0, 0), 980, ROW_HEIGHT, color, PANEL + 2),
            sprite('Icon', (-420, -18), 100, 100, '#e0a030', d, oid='icon'),
            label('Label', (-60, 44), '', d, size=44, w=580, h=100, align='MiddleLeft', oid='label'),
            obj('Bar', (-70, -40), [comp('Widget', width=560, height=30, depth=d)], [
                sprite('BarBack', (0, 0), 560, 30, '#101828', d),
                sprite('Fill', (0, 0), 560, 30, '#40c060', d + 1, fill='Horizontal', oid='statusFill')]),
            reward,
            label('Complete', (360, 0), 'DONE!', d + 1, size=48, color='#80ff90', w=240, h=80, oid='complete', active=False)]
    if daily:
        kids.append(label('Daily', (-420, 70), 'DAILY', d + 1, size=44, color='#ffe060', w=150, h=50))
    return obj(name, None, [comp('Widget', width=980, height=ROW_HEIGHT, depth=PANEL + 2),
                            comp('Achieve', icon=ref('icon'), label=ref('label'), rewardAmount=ref('rewardAmount'),
                                 statusFill=ref('statusFill'), dots=[ref('dot%d' % i) for i in range(dots)],
                                 btnGet=ref('btnGet'), btnGetParent=ref('btnGetParent'), currencyIcon=ref('currencyIcon'),
                                 currencyTweenScale=ref('btnGetParent'), completeObject=ref('complete'))],
               kids + dot_objs, oid='row')


def info(kind, levels, rewards, reward='Cristal'):
    return {'typeAchive': kind, 'levels': levels, 'rewards': rewards, 'typeReward': reward}


ACHIEVEMENTS = [
    info('CollectMoney', [500, 2000, 5000, 15000, 50000], [5, 10, 20, 40, 80]),
    # Changeable: how many of the crystal items are unlocked.
    info('Doll1_BootsCollected', [1, 1, 1, 1, 1], [10, 10, 10, 10, 10]),
]
DAILY_POOL = [
    info('Daily_SpinWheel', [1, 2, 3], [3, 5, 8]),
    info('Daily_TimeInGame', [120, 300, 600], [2, 4, 6]),
    info('Daily_RJ_TimeInGame', [60, 180, 420], [2, 4, 6]),
]
NAMES = {
    'CollectMoney': 'Collect money', 'Doll1_BootsCollected': 'Unlock crystal items',
    'Daily_SpinWheel': 'Spin the wheel', 'Daily_TimeInGame': 'Play today', 'Daily_RJ_TimeInGame': 'Defend the tower',
}
CRYSTAL_ITEMS = [900]


def achievements_window():
    d = PANEL
    return panel('AchievementsWindow', 'achievementsWindow', d, '#000000c0', [
                      sprite('Frame', (0, 0), 1040, 1780, '#1c2438', d + 1),
                      label('Title', (0, 800), 'ACHIEVEMENTS', d + 3, size=80, w=900, h=120),
                      obj('Grid', (0, 660), [comp('Grid', cellWidth=980, cellHeight=ROW_HEIGHT + 14, maxPerLine=1, pivot='Top')],
                          oid='achievesGrid'),
                      button('Close', (0, -800), 'CLOSE', [call('economy', 'AchieveManager', 'CloseAchievementsWindow')],
                             d + 3, color='#8a3030', oid='achievementsClose')])


# ---- The bonus panel with the prize wheel.

def wheel():
    d = PANEL + 3
    petals = [sprite('Rim%d' % i, (0, 0), 620, 620, '#f0c040', d, rot=45 * i) for i in range(2)]
    discs = [sprite('Disc%d' % i, (0, 0), 580, 580, '#8a2a5a' if i == 0 else '#6a2a8a', d + 1, rot=45 * i) for i in range(2)]
    gold = [sprite('GoldRim%d' % i, (0, 0), 660, 660, '#ffd700', d - 1, rot=22.5 + 45 * i) for i in range(2)]
    return obj('Wheel', (0, 250), [comp('Widget', width=620, height=620, depth=d),
                                   comp('TweenRotation', enabled=False, duration=4.0, easing='OutCubic'),
                                   comp('Roulette', theButton=ref('spinHub'), btnClose=ref('bonusClose'),
                                        rollSound='sounds/game/roll', getRewardSound='sounds/game/getReward',
                                        crystalsPriceLabel=ref('crystalsPrice')),
                                   comp('RouletteManager', sectorTemplate={'template': 'economy/RouletteSector'},
                                        roulette=ref('wheel'), items=[{'type': 'money', 'sound': 'sounds/game/getReward'}] * 8)],
               [obj('GoldLook', None, children=gold, oid='goldWheel', active=False)] + petals + discs, oid='wheel')


def bonus_panel():
    d = PANEL
    spin = [call('rouletteButton', 'CustomTimeBasedItem', 'OnClick')]
    roulette_button = obj('RouletteButton', (0, -310), [
        comp('Widget', width=600, height=150, depth=d + 2),
        comp('CustomTimeBasedItem', itemIndex=1, timeBetweenOperations=3600, rewardType='Free',
             timerLabel=ref('rouletteTimer'), timeIndicator=ref('rouletteFill'), rouletteScript=ref('wheel'),
             freeButton=ref('freeSpin'), videoButton=ref('videoSpin'), crystalsButton=ref('crystalSpin'))], [
        button('FreeSpin', (0, 0), 'FREE SPIN!', spin, d + 4, w=560, h=140, oid='freeSpin', size=56),
        button('VideoSpin', (0, 0), 'SPIN (video)', spin, d + 4, w=560, h=140, color='#a07a20', oid='videoSpin', size=56,
               active=False),
        button('CrystalSpin', (0, 0), 'SPIN FOR', spin, d + 4, w=560, h=140, color='#2a6aa0', oid='crystalSpin',
               active=False, children=[label('Price', (170, 0), '7', d + 6, size=56, color=CRYSTAL, w=120, h=100,
                                             oid='crystalsPrice')]),
        obj('Timer', (0, -130), [comp('Widget', width=560, height=60, depth=d + 2)], [
            sprite('TimerBack', (0, 0), 560, 56, '#101828', d + 3),
            sprite('TimerFill', (0, 0), 560, 56, '#305080', d + 4, fill='Horizontal', oid='rouletteFill'),
            label('TimerText', (0, 0), '', d + 5, size=40, w=540, h=56, oid='rouletteTimer')], oid='rouletteTimerBox'),
    ], oid='rouletteButton')
    crystal_tbi = button('CrystalVideo', (-250, -620), '', [call('crystalVideo', 'CustomCurrencyTBI', 'ShowUserDialog')],
                         d + 3, w=440, color='#2a6aa0', oid='crystalVideo',
                         extra=[comp('CustomCurrencyTBI', itemIndex=2, timeBetweenOperations=600, available=True,
                                     rewardType='Video', timerLabel=ref('crystalVideoTimer'), availableVideoText='+100 (video)',
                                     availableEffect=ref('crystalVideoGlow'))],
                         children=[sprite('Glow', (0, 78), 440, 12, CRYSTAL, d + 4, oid='crystalVideoGlow'),
                                   label('Timer', (0, 0), '', d + 5, size=40, w=400, h=100, oid='crystalVideoTimer')])
    # A crystal-priced look for the wheel: the lock item of the crystal buy dialog.
    gold_item = button('GoldWheel', (250, -620), 'GOLD WHEEL', [call('goldItem', 'CustomCurrencyLI', 'ShowLockDialog')],
                       d + 3, w=440, color='#806020', oid='goldItem',
                       extra=[comp('CustomCurrencyLI', typeLock='Shop', currencyType='Crystals', price=30, itemIndex=900,
                                   lockOnStart=True, useGlobalLock=False, localLockUI=ref('goldItem'),
                                   activeSelection=ref('goldWheel'), priceLabel=ref('goldPrice'))],
                       children=[label('Price', (0, -90), '30', d + 4, size=40, color=CRYSTAL, w=300, h=60, oid='goldPrice')])
    return panel('BonusPanel', 'bonusPanelUI', d, '#000000c0', [
        sprite('Frame', (0, 0), 1040, 1780, '#1c2438', d + 1),
        label('Title', (0, 800), 'LUCKY WHEEL', d + 3, size=84, w=900, h=120),
        crystal_label((330, 690), d + 3),
        wheel(),
        label('Pointer', (0, 610), 'V', d + 6, size=80, color='#ffffff', w=100, h=90),
        button('SpinHub', (0, 250), 'SPIN', spin, d + 7, w=200, h=200, color='#e04060', oid='spinHub', size=54),
        roulette_button, crystal_tbi, gold_item,
        button('Close', (0, -800), 'CLOSE', [call('bonusClose', 'OpenBonusPanel', 'OnClick')], d + 3, color='#8a3030',
               oid='bonusClose', extra=[comp('OpenBonusPanel', bonusPanel=ref('bonusPanelUI'), active=False)]),
    ])


def crystal_label(pos, depth, oid=None):
    return obj('CrystalLabel', pos, [comp('Widget', width=300, height=90, depth=depth),
                                     comp('TweenScale', style='Once', duration=0.25, easing='OutBack',
                                          **{'from': [1.3, 1.3, 1], 'to': [1, 1, 1]}),
                                     comp('CustomCurrencyLabelUpdater')], [
        sprite('Icon', (-100, 0), 56, 56, CRYSTAL, depth, rot=45),
        label('Value', (40, 0), '0', depth + 1, size=56, color=CRYSTAL, w=220, h=80, align='MiddleLeft')], oid=oid)


def sector():
    d = PANEL + 4
    return obj('Sector', None, [comp('Widget', width=10, height=10, depth=d),
                                comp('RoulettePrize', text=ref('num'), portrait=ref('portrait'))], [
        obj('Slot', (0, 200), children=[
            sprite('Portrait', (0, 30), 70, 70, '#ffe060', d, oid='portrait'),
            label('Num', (0, -40), '0', d + 1, size=40, color='#ffffff', w=160, h=60, oid='num')])])


def economy():
    d = DIALOG
    dialogs = [
        dialog('CrystalRewardDialog', 'ccRewardDialog', 'FREE CRYSTALS', 'Watch a video to get', [
            button('Watch', (-210, -220), 'WATCH', [call('economy', 'CustomCurrencyController', 'RewardDialogYes')], d + 2,
                   w=380, h=140, oid='ccRewardWatch'),
            button('Close', (210, -220), 'CLOSE', [call('economy', 'CustomCurrencyController', 'CloseRewardDialog')], d + 2,
                   w=380, h=140, color='#8a3030', oid='ccRewardClose')], amount=('ccRewardAmount', '100')),
        dialog('CrystalBuyDialog', 'ccBuyDialog', 'BUY', 'Unlock it for crystals', [
            button('Buy', (-210, -220), 'BUY', [call('economy', 'CustomCurrencyController', 'BuyDialogYes')], d + 2,
                   w=380, h=140, oid='ccBuyYes'),
            button('Close', (210, -220), 'CLOSE', [call('economy', 'CustomCurrencyController', 'CloseBuyDialog')], d + 2,
                   w=380, h=140, color='#8a3030', oid='ccBuyClose')], amount=('ccBuyPrice', '0')),
        dialog('NoCrystalsDialog', 'ccNoCrystals', 'NOT ENOUGH CRYSTALS', 'Take achievement rewards or watch videos', [
            button('Ok', (0, -220), 'OK', [call('economy', 'CustomCurrencyController', 'CloseNoCrystalsDialog')], d + 2,
                   w=380, h=140, color='#8a3030', oid='ccNoCrystalsOk')]),
    ]
    names = [{'type': k, 'text': v} for k, v in NAMES.items()]
    return obj('Economy', None, [
        comp('Widget', width=0, height=0),
        comp('CustomCurrencyController', rewardDialogUI=ref('ccRewardDialog'), rewardRewardLabel=ref('ccRewardAmount'),
             noCrystalsDialogUI=ref('ccNoCrystals'), buyDialogUI=ref('ccBuyDialog'), buyPriceLabel=ref('ccBuyPrice')),
        comp('RewardManager'),
        comp('IndicatorController'),
        comp('TimeCounter', type='InSkarpel', saveTime=10),
        comp('AchieveManager', achieveTemplate={'template': 'economy/AchieveRow'},
             dailyAchieveTemplate={'template': 'economy/DailyAchieveRow'}, achieveInfos=ACHIEVEMENTS,
             allDailyAchieveInfos=DAILY_POOL, achievementsWindow=ref('achievementsWindow'), achievesGrid=ref('achievesGrid'),
             spriteMoney='', spriteCrystal='', achievementNames=names,
             cas=[{'_typeAchieve': 'Doll1_BootsCollected', 'preferenceKeys': ['lockitem_%d' % i for i in CRYSTAL_ITEMS]}]),
    ], [
        # The battle opens the whole bonus panel (with the daily calendar); the wheel's own button
        # opens just the wheel.
        obj('Opener', None, [comp('OpenBonusPanel', bonusPanel=ref('bonusPanelUI'), active=True)], oid='bonusOpener'),
        obj('WheelOpener', None, [comp('TowerOpenPopup', toOpen=ref('bonusPanelUI'))], oid='wheelOpener'),
        bonus_panel(), achievements_window()] + dialogs, oid='economy')


def crystal_store():
    return obj('CrystalStore', None, [comp('CustomCurrencyData', dntDestroyOnLoad=True, useStartValue=True, startValue=10,
                                           videoRewardAmount=100, getCCSound='sounds/game/getCrystall')])


if __name__ == '__main__':
    write('CrystalStore', crystal_store())
    write('Economy', economy())
    write('AchieveRow', achieve_row('AchieveRow', '#2a3a5a', 5, False))
    write('DailyAchieveRow', achieve_row('DailyAchieveRow', '#3a2a5a', 3, True))
    write('RouletteSector', sector())
    write('CrystalLabel', crystal_label((0, 0), 12))
