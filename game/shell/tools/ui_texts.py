#!/usr/bin/env python3
"""The English and Russian of every text a player reads on the game's panels, written to
data/texts/ui.json for the scenes' LanguageTexts. Panels are designed in English; the table gives
each English text its Russian. An English text with "{}" matches texts that differ only there
("Day {}" reads "Day 3" as "День 3"). Run from anywhere after adding texts:
    python3 game/shell/tools/ui_texts.py          (writes the table)
    python3 game/shell/tools/ui_texts.py --check  (lists panel texts the table lacks)
"""
import glob
import json
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
DATA = os.path.join(ROOT, 'data')

RUSSIAN = {
    '+100 money (video)': '+100 монет (видео)',
    '+3 KEYS (video)': '+3 КЛЮЧА (видео)',
    '<b>Mode:</b><color=orange>PAINT</color>': '<b>Режим:</b><color=orange>КИСТЬ</color>',
    'A NEW FLAG!': 'НОВЫЙ ФЛАГ!',
    'A SKIN!': 'СКИН!',
    'x5 COINS (video)': 'x5 МОНЕТ (видео)',
    'ACHIEVEMENTS': 'ДОСТИЖЕНИЯ',
    'BACK': 'НАЗАД',
    'BONUS!': 'БОНУС!',
    'BUY': 'КУПИТЬ',
    'Bonus level next!': 'Дальше бонусный уровень!',
    'Bonus level: collect the coins!': 'Бонусный уровень: собери монеты!',
    'Bosses take many strokes!': 'Боссы выдерживают много ударов!',
    'Coins collected': 'Собрано монет',
    'Brush size': 'Размер кисти',
    'Buy this item for': 'Купить этот предмет за',
    'CLAIM': 'ЗАБРАТЬ',
    'CLOSE': 'ЗАКРЫТЬ',
    'CONTINUE': 'ПРОДОЛЖИТЬ',
    'Clear': 'Очистить',
    'Clear all four walls to win the level!': 'Очисти все четыре стены, чтобы пройти уровень!',
    'Clear the four walls': 'Очисти четыре стены',
    'Come back every day: miss one and the week starts over': 'Заходи каждый день: пропустишь день, и неделя начнётся заново',
    'DAILY': 'ЕЖЕДНЕВНО',
    'DAILY REWARDS': 'ЕЖЕДНЕВНЫЕ НАГРАДЫ',
    'DECAL': 'НАКЛЕЙКА',
    'DONE!': 'ГОТОВО!',
    'Daily rewards need the internet time. Connect and try again.':
        'Ежедневным наградам нужно время из интернета. Подключись и попробуй снова.',
    'Day {}': 'День {}',
    'Eraser': 'Ластик',
    'FOUR WALLS': 'ЧЕТЫРЕ СТЕНЫ',
    'FREE CRYSTALS': 'БЕСПЛАТНЫЕ КРИСТАЛЛЫ',
    'FREE MONEY': 'БЕСПЛАТНЫЕ МОНЕТЫ',
    'FREE SPIN!': 'БЕСПЛАТНОЕ ВРАЩЕНИЕ!',
    'FREE!': 'БЕСПЛАТНО!',
    'GET A RANDOM SKIN': 'СЛУЧАЙНЫЙ СКИН',
    'GIFT': 'ПОДАРОК',
    'GOLD WHEEL': 'ЗОЛОТОЕ КОЛЕСО',
    'GOT IT': 'ПОНЯТНО',
    'Heart': 'Сердце',
    'Keep': 'Оставить',
    'LOCKED': 'ЗАКРЫТО',
    'LUCKY WHEEL': 'КОЛЕСО УДАЧИ',
    'Load': 'Загрузить',
    'Loading': 'Загрузка',
    'MUSIC': 'МУЗЫКА',
    'Mobs run at your tower from every side.': 'Враги бегут к твоей башне со всех сторон.',
    'Money earned': 'Заработано',
    'Money piles up here while you are away': 'Пока тебя нет, здесь копятся монеты',
    'NEXT': 'ДАЛЕЕ',
    'NEXT LEVEL': 'СЛЕДУЮЩИЙ УРОВЕНЬ',
    'NO CONNECTION': 'НЕТ СВЯЗИ',
    'NO, THANKS': 'НЕТ, СПАСИБО',
    'NOT ENOUGH CRYSTALS': 'НЕ ХВАТАЕТ КРИСТАЛЛОВ',
    'NOT ENOUGH MONEY': 'НЕ ХВАТАЕТ МОНЕТ',
    'New here? Learn to defend the tower.': 'Впервые здесь? Научись защищать башню.',
    'Next flag': 'Следующий флаг',
    'No decal': 'Без наклейки',
    'OK': 'ОК',
    'Open the chests with your keys': 'Открой сундуки своими ключами',
    'PAINT': 'КИСТЬ',
    'PIGGY BANK': 'КОПИЛКА',
    'PLAY': 'ИГРАТЬ',
    'PAINTING': 'РИСОВАНИЕ',
    'RECORDS': 'РЕКОРДЫ',
    'DEMOS': 'ДЕМО',
    'Privacy policy': 'Конфиденциальность',
    'NO ADS': 'БЕЗ РЕКЛАМЫ',
    'Restore': 'Вернуть',
    'SECOND CHANCE (video)': 'ВТОРОЙ ШАНС (видео)',
    'SHADOWS': 'ТЕНИ',
    'SHOW ME': 'ПОКАЖИ',
    'SKINS': 'СКИНЫ',
    'SKIP': 'ПРОПУСТИТЬ',
    'SOUND': 'ЗВУК',
    'SPIN': 'КРУТИТЬ',
    'SPIN (video)': 'КРУТИТЬ (видео)',
    'SPIN FOR': 'КРУТИТЬ ЗА',
    'Save': 'Сохранить',
    'Star': 'Звезда',
    'Swipe across the mobs to slay them!': 'Проведи пальцем по врагам, чтобы сразить их!',
    'Swipe over the mobs before they reach the top': 'Смахивай врагов, пока они не забрались наверх',
    'Swipe over them: every new stroke takes a hit point.': 'Проводи по ним пальцем: каждый новый взмах отнимает жизнь.',
    'TAKE': 'ВЗЯТЬ',
    'TAKE IT (video)': 'ЗАБРАТЬ (видео)',
    'TAKEN': 'ПОЛУЧЕНО',
    'THE TOWER FELL': 'БАШНЯ ПАЛА',
    'THREE KEYS!': 'ТРИ КЛЮЧА!',
    'TRY AGAIN': 'ЕЩЁ РАЗ',
    'Take achievement rewards or watch videos': 'Забирай награды за достижения или смотри видео',
    'Tap a chest: each key opens one': 'Нажми на сундук: каждый ключ открывает один',
    'Touch the coins to collect them!': 'Касайся монет, чтобы собрать их!',
    'UNLOCK': 'ОТКРЫТЬ',
    'UPGRADE +1h': 'УЛУЧШИТЬ +1ч',
    'Undo': 'Отменить',
    'Unlock it for crystals': 'Открой за кристаллы',
    'VIBRATION': 'ВИБРАЦИЯ',
    'VICTORY!': 'ПОБЕДА!',
    'VIDEO': 'ВИДЕО',
    'WATCH': 'СМОТРЕТЬ',
    'Watch a video to get': 'Посмотри видео и получи',
    'Watch a video to unlock this item': 'Посмотри видео, чтобы открыть этот предмет',
    'Win levels or watch videos to earn more': 'Проходи уровни или смотри видео, чтобы заработать больше',
    '{}h': '{}ч',
    'LEVEL {}': 'УРОВЕНЬ {}',
    'PAUSE': 'ПАУЗА',
    'RESUME': 'ПРОДОЛЖИТЬ',
    'PAUSED': 'ПАУЗА',
    'LEAVE LEVEL': 'ВЫЙТИ С УРОВНЯ',
    'SETTINGS': 'НАСТРОЙКИ',
    'SHOP': 'МАГАЗИН',
    'LANGUAGE': 'ЯЗЫК',
    'English': 'English',
    'Collect money': 'Собери монеты',
    'Unlock crystal items': 'Открой предметы за кристаллы',
    'Spin the wheel': 'Покрути колесо',
    'Play today': 'Играй сегодня',
    'Defend the tower': 'Защищай башню',
    'Collect money: {}': 'Собери монеты: {}',
    'Unlock crystal items: {}': 'Открой предметы за кристаллы: {}',
    'Menu music': 'Музыка меню',
    'Game music': 'Музыка игры',
    'Dance mode': 'Режим танца',
    'Music back': 'Вернуть музыку',
    'Click': 'Щелчок',
    'Ok': 'Ок',
    'Effects off': 'Без эффектов',
    'Effects on': 'С эффектами',
    '<b>Names</b>': '<b>Имена</b>',
    'Press and turn': 'Нажми и крути',
    'Microphone {}': 'Микрофон {}',
    'Spin the wheel: {}': 'Покрути колесо: {}',
    'Play today: {}': 'Играй сегодня: {}',
    'Defend the tower: {}': 'Защищай башню: {}',
}

# Texts that are not words to translate (units, single letters used as marks).
KEEP = {'V', 'v', '1h'}


def panel_texts():
    """Every label text with letters in the shipped scenes and templates."""
    found = set()

    def walk(node):
        if isinstance(node, dict):
            if node.get('type') == 'Label' and isinstance(node.get('fields'), dict):
                t = node['fields'].get('text')
                if isinstance(t, str) and re.search(r'[A-Za-z]', t):
                    found.add(t)
            for v in node.values():
                walk(v)
        elif isinstance(node, list):
            for v in node:
                walk(v)

    for f in sorted(glob.glob(os.path.join(DATA, 'templates', '**', '*.json'), recursive=True) +
                    glob.glob(os.path.join(DATA, 'scenes', '*.json'))):
        with open(f) as fh:
            walk(json.load(fh))
    return found


def translated(text):
    if text in RUSSIAN or text in KEEP:
        return True
    for english in RUSSIAN:
        if '{}' in english:
            before, after = english.split('{}', 1)
            if len(text) > len(before) + len(after) and text.startswith(before) and text.endswith(after):
                return True
    return False


def main():
    missing = sorted(t for t in panel_texts() if not translated(t))
    if '--check' in sys.argv:
        for t in missing:
            print(t)
        return 1 if missing else 0
    entries = [{'name': e, 'english': e, 'russian': r} for e, r in sorted(RUSSIAN.items())]
    with open(os.path.join(DATA, 'texts', 'ui.json'), 'w') as f:
        json.dump({'texts': entries}, f, indent=1, ensure_ascii=False)
        f.write('\n')
    for t in missing:
        print('no Russian yet:', t)
    return 0


if __name__ == '__main__':
    sys.exit(main())
