#!/usr/bin/env python3
"""Writes the templates of the daily reward calendar and the piggy bank (data/templates/economy/
daily_*.json, offline_*.json) and their plain-colour sprites (data/sprites/daily_*.json,
offline_*.json). The battle scene places them (game/battle/tools/make_battle_data.py).
Run from anywhere:  python3 game/economy/tools/make_daily_offline_templates.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import scene_json  # noqa: E402
from scene_json import call, comp, ref, write  # noqa: E402


def obj(name, pos=(0, 0), comps=None, children=None, oid=None, active=None):
    # Every object of these templates states its place, the origin too.
    return scene_json.ui_obj(name, pos, comps, children, oid, active)


def sprite(name, pos, w, h, color, depth, oid=None, active=None, children=None, extra=None, **more):
    return obj(name, pos, [comp('UiSprite', width=w, height=h, color=color, depth=depth, **more)] + (extra or []),
               children, oid, active)


def label(name, pos, text, size, depth, w=600, h=90, color='#ffffff', oid=None):
    return obj(name, pos, [comp('Label', text=text, fontSize=size, color=color, width=w, height=h, depth=depth,
                                alignment='MiddleCenter')], oid=oid)


def button(name, pos, text, calls, depth, w=460, h=130, color='#3a8a3a', oid=None, extra=None, size=52):
    # Disabled buttons go dark, so their greyed caption still reads.
    return obj(name, pos, [comp('UiSprite', width=w, height=h, color=color, depth=depth),
                           comp('Button', onClick=calls, disabledColor='#3c424c')] + (extra or []),
               [label('Text', (0, 0), text, size, depth + 1, w=w - 20, h=h - 10)], oid)


def dim(depth):
    # The full-screen backdrop of a dialog: dims the game and keeps its touches away from it.
    return sprite('Dim', (0, 0), 1080, 1920, '#000000b0', depth, blocksTouches=True)


SPRITES = {
    'daily_money_on': '#ffd040', 'daily_money_off': '#9c8a50',
    'daily_crystal_on': '#60d8ff', 'daily_crystal_off': '#4a7688',
    'offline_pig_full': '#ff8fb0', 'offline_pig_empty': '#6c5a62',
}

DAY_W, DAY_H, DAY_GAP = 230, 320, 20


def day_template():
    # One day: background, the active frame behind it, icon, value, "Day N", and the taken overlay.
    return obj('Day', comps=[comp('Widget', width=DAY_W, height=DAY_H, depth=41), comp('DragScrollView'),
                             comp('DailyRewardItemMono', rewardIcon=ref('icon'), rewardValueLabel=ref('value'),
                                  dayLabel=ref('dayLabel'), claimedBg=ref('claimed'), activeBg=ref('active'))],
               children=[
                   sprite('ActiveBg', (0, 0), DAY_W, DAY_H, '#ffe060', 41, oid='active', active=False),
                   sprite('Bg', (0, 0), DAY_W - 16, DAY_H - 16, '#2f3c5c', 42),
                   label('DayLabel', (0, 115), 'Day 1', 40, 44, w=DAY_W - 20, h=60, oid='dayLabel'),
                   sprite('Icon', (0, 10), 120, 120, '#ffffff', 43, oid='icon'),
                   label('Value', (0, -100), '100', 46, 44, w=DAY_W - 20, h=70, color='#ffe060', oid='value'),
                   obj('Claimed', oid='claimed', active=False, children=[
                       sprite('Shade', (0, 0), DAY_W - 16, DAY_H - 16, '#000000a0', 45),
                       label('Taken', (0, 0), 'TAKEN', 44, 46, w=DAY_W - 20, h=70, color='#80ff90')]),
               ])


def calendar_template():
    days = obj('Days', comps=[comp('Table', columns=0, padding=[DAY_GAP / 2, 0], pivot='Left'), comp('CenterOnChild')],
               oid='days')
    days_view = obj('DaysView', (0, 170), [
        comp('Panel', depth=5, clipping='Clip', baseClipRegion=[0, 0, 920, DAY_H + 20]),
        comp('ScrollView', movement='Horizontal', contentPivot='Left')], [days], oid='daysView')
    drag = sprite('DragArea', (0, 170), 920, DAY_H + 20, '#1a2236', 40, oid='dragArea',
                  extra=[comp('DragScrollView', scrollView=ref('daysView'))])
    window = obj('CalendarWindow', oid='calendarWindow', active=False, comps=[comp('Widget', width=1080, height=1920, depth=38)],
                 children=[
                     dim(38),
                     sprite('Frame', (0, 40), 1000, 1200, '#26324a', 39),
                     label('Title', (0, 560), 'DAILY REWARDS', 80, 41, w=900, h=120),
                     label('Hint', (0, 440), 'Come back every day: miss one and the week starts over', 36, 41, w=920, h=80,
                           color='#c8d0e0'),
                     drag, days_view,
                     label('Countdown', (0, -80), '0', 36, 41, w=600, h=60, color='#ff8080', oid='countdown'),
                     button('ClaimButton', (0, -230), 'CLAIM', [call('claimButton', 'ClaimButton', 'OnClick')], 41, w=520, h=150,
                            oid='claimButton', extra=[comp('ClaimButton')], size=64),
                     button('CloseButton', (0, -440), 'CLOSE', [call('dailyRewards', 'DailyRewardsController', 'CloseRewardsWindow')],
                            41, w=420, h=120, color='#8a3030', oid='calendarClose'),
                 ])
    offline = obj('OfflineDialog', oid='offlineDialog', active=False, comps=[comp('Widget', width=1080, height=1920, depth=38)],
                  children=[
                      dim(38),
                      sprite('Frame', (0, 0), 900, 700, '#26324a', 39),
                      label('Title', (0, 220), 'NO CONNECTION', 72, 41, w=820, h=110),
                      label('Body', (0, 60), 'Daily rewards need the internet time. Connect and try again.', 42, 41, w=800, h=160),
                      button('CloseButton', (0, -200), 'OK', [call('dailyRewards', 'DailyRewardsController', 'CloseRewardsWindow')],
                             41, w=420, h=130, color='#8a3030', oid='offlineClose'),
                  ])
    controller = comp('DailyRewardsController',
                      rewardsPeriod=7, generateDailyRewards=True,
                      rewardItemSprites=[
                          {'type': 'Money', 'getRewardSound': 'sounds/game/getReward', 'activeIcons': ['daily_money_on', 'daily_money_off']},
                          {'type': 'Crystals', 'getRewardSound': 'sounds/game/getCrystall',
                           'activeIcons': ['daily_crystal_on', 'daily_crystal_off']}],
                      dailyRewardContainer=ref('calendarWindow'), offlineDialog=ref('offlineDialog'), claimButton=ref('claimButton'),
                      useOpenButton=True, closeDailyRewardContainerOnStart=True, useUIGenerator=True,
                      rewardItemTemplate={'template': 'economy/daily_day'}, rewardItemsContainer=ref('days'),
                      useTable=True, uiTableScript=ref('days'), tableGridType=0, itemsScrollView=ref('daysView'),
                      dragScrollView=ref('dragArea'), cocScript=ref('days'), debugCoundownLabel=ref('countdown'))
    return obj('DailyRewards', oid='dailyRewards', comps=[comp('Widget', width=0, height=0), controller],
               children=[window, offline])


def open_button(name, text, oid):
    # Sits on the start screen; the scene binds its tap to the panel it opens.
    return button(name, (0, 0), text, [], 12, w=520, h=130, color='#a07a20', oid=oid, size=48)


def piggy_template():
    panel = obj('PiggyPanel', oid='piggyPanel', active=False, comps=[comp('Widget', width=1080, height=1920, depth=38)],
                children=[
                    dim(38),
                    sprite('Frame', (0, -20), 900, 1300, '#26324a', 39),
                    label('Title', (0, 500), 'PIGGY BANK', 80, 41, w=820, h=120),
                    label('Hint', (0, 400), 'Money piles up here while you are away', 38, 41, w=820, h=70, color='#c8d0e0'),
                    sprite('Pig', (0, 200), 260, 220, '#ffffff', 41, oid='pig'),
                    sprite('FillBack', (0, 20), 640, 50, '#303030', 40),
                    sprite('Fill', (0, 20), 640, 50, '#ffb040', 41, oid='fill', type='Filled', fillDirection='Horizontal'),
                    label('Money', (0, 20), '0 / 1000', 40, 42, w=640, h=60, oid='moneyLabel'),
                    label('Hours', (0, -60), '1h', 40, 41, w=400, h=60, color='#c8d0e0', oid='hoursLabel'),
                    button('TakeButton', (0, -170), 'TAKE', [call('offlineCash', 'OfflineCashController', 'CollectMoney')], 41,
                           w=480, h=140, oid='takeButton', size=60),
                    button('UpgradeButton', (0, -340), 'UPGRADE +1h', [call('offlineCash', 'OfflineCashController', 'UpgradeOfflineContainer')],
                           41, w=480, h=130, color='#3a5a9a', oid='upgradeButton', size=46),
                    obj('UpgradePrice', (0, -430), children=[
                        label('Price', (0, 0), '1000', 40, 41, w=400, h=60, color='#ffe060', oid='upgradePrice')]),
                    button('CloseButton', (0, -560), 'CLOSE', [call('piggyClose', 'PanelSwitch', 'Switch')], 41, w=380, h=110,
                           color='#8a3030', oid='piggyClose', extra=[comp('PanelSwitch', hide=[ref('piggyPanel')])], size=46),
                ])
    controller = comp('OfflineCashController', moneyLabel=ref('moneyLabel'), takeButton=ref('takeButton'), moneySlider=ref('fill'),
                      upgradeButton=ref('upgradeButton'), upgradePriceLabel=ref('upgradePrice'), hoursLabel=ref('hoursLabel'),
                      getRewardSound='sounds/game/getReward', pig2DSprite=ref('pig'), pigActiveSprite='offline_pig_full',
                      pigInactiveSprite='offline_pig_empty')
    # The root's switch opens the panel (the start screen's button taps it).
    return obj('OfflineCash', oid='offlineCash', comps=[comp('Widget', width=0, height=0), controller,
                                                        comp('PanelSwitch', show=[ref('piggyPanel')])], children=[panel])


if __name__ == '__main__':
    for name, color in SPRITES.items():
        write('sprites/%s.json' % name, {'color': color})
    write('templates/economy/daily_day.json', day_template())
    write('templates/economy/daily_calendar.json', calendar_template())
    write('templates/economy/daily_open_button.json', open_button('DailyButton', 'DAILY REWARDS', 'dailyOpenButton'))
    write('templates/economy/offline_piggy_bank.json', piggy_template())
    write('templates/economy/offline_open_button.json', open_button('PiggyButton', 'PIGGY BANK', 'piggyOpenButton'))
