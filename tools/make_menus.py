#!/usr/bin/env python3
"""Writes the splash and menu scenes and the menu's row templates.

    content/scenes/Splash.json       the start-up splash
    content/scenes/MainMenu.json     the menu: managers, camera, the rooster
                                     on its stand, and every screen
    content/templates/AvaibleRoomRow.json, MapItemButton.json

The interface is laid out against a 1280 x 720 reference matched by height:
every screen keeps its vertical layout from a wide phone in landscape to a
desktop window, and the columns anchored to the sides move apart. The output is ordinary scene JSON; the game
never runs this tool.

    tools/make_menus.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "content", "scenes")
TEMPLATES = os.path.join(ROOT, "content", "templates")

# Palette.
SKY = "#9FD3F5"
PANEL = "#1E2A3ACC"
PANEL_SOLID = "#1E2A3A"
ROW = "#2C3E55"
ACCENT = "#FFC23D"   # quick play, create
GREEN = "#5CC46A"
BLUE = "#4A9BE8"
RED = "#E8574A"
GREY = "#8A97A8"
WHITE = "#FFFFFF"
DARK = "#1A1A1A"
UPPER_LEFT, UPPER_CENTER, MIDDLE_LEFT, MIDDLE_CENTER, MIDDLE_RIGHT = 0, 1, 3, 4, 5


# ---- interface helpers ---------------------------------------------------------

def rect(a_min, a_max, pivot=(0.5, 0.5), pos=(0, 0), size=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(a_min), "anchorMax": list(a_max), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def el(name, rt, comps=(), children=(), active=True):
    o = {"name": name, "layer": "UI", "components": [rt] + list(comps)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def at(x, y, w, h, px=None, py=None):
    """A fixed-size element whose pivot sits at (x, y) of its parent."""
    return rect((x, y), (x, y), (x if px is None else px, y if py is None else py), (0, 0), (w, h))


def offset(x, y, w, h, dx, dy):
    return rect((x, y), (x, y), (x, y), (dx, dy), (w, h))


def stretch(left=0, right=0, top=0, bottom=0):
    return rect((0, 0), (1, 1), (0.5, 0.5), ((left - right) / 2, (bottom - top) / 2), (-(left + right), -(top + bottom)))


def image(color, raycast=True, sprite=None):
    c = {"type": "Image", "color": color}
    if not raycast:
        c["raycastTarget"] = False
    if sprite:
        c["sprite"] = sprite
    return c


def text(s, size=28, align=MIDDLE_CENTER, color=WHITE, bold=False, wrap=True):
    c = {"type": "Text", "text": s, "fontSize": size, "alignment": align, "color": color, "raycastTarget": False}
    if bold:
        c["bold"] = True
    if not wrap:
        c["wrap"] = False
    return c


# Captions in Russian where the text table has no key of its own; captions the
# table has carry the key instead (loc() below).
RU = {
    "QUICK PLAY: TEAM FIGHT": "БЫСТРЫЙ БОЙ: КОМАНДЫ", "BATTLE ROYALE": "КОРОЛЕВСКАЯ БИТВА", "ROOMS": "КОМНАТЫ",
    "OFFLINE": "БЕЗ СЕТИ", "FREE COINS": "МОНЕТЫ", "SAVED GAMES": "СОХРАНЕНИЯ", "MAP EDITOR": "РЕДАКТОР",
    "SETTINGS": "НАСТРОЙКИ", "VIDEOS": "ВИДЕО", "CHAT": "ЧАТ", "RATE US": "ОЦЕНИТЬ", "Name": "Имя",
    "Your name": "Твоё имя", "JOIN RANDOM": "СЛУЧАЙНАЯ", "Building on": "Строительство", "CANCEL": "ОТМЕНА",
    "Connecting...": "Подключение...", "Could not join the room": "Не удалось войти в комнату",
    "Could not create the room": "Не удалось создать комнату", "This room is locked": "Комната закрыта",
    "JOIN": "ВОЙТИ", "CLOSE": "ЗАКРЫТЬ", "Room name": "Название комнаты", "CREATE": "СОЗДАТЬ",
    "New deathmatch": "Новый бой", "New team fight": "Новый командный бой", "Places": "Места",
    "Password (optional)": "Пароль (не обязательно)", "No kills": "Без убийств", "GATHERING": "СБОР",
    "MAZE": "ЛАБИРИНТ", "TEAM ROYALE": "КОМАНДНАЯ БИТВА", "Vibration": "Вибрация",
    "Post-processing": "Постобработка", "Ambient occlusion": "Затенение", "Large interface": "Крупный интерфейс",
    "Shadows": "Тени", "Light maps": "Карты освещения", "Car controls": "Управление машиной", "ARROWS": "СТРЕЛКИ",
    "TILT": "НАКЛОН", "JOYSTICK": "ДЖОЙСТИК", "WHEEL": "РУЛЬ", "Invert Y": "Инверсия Y", "Full screen": "Весь экран",
    "Volume": "Громкость", "Mouse sensitivity": "Чувствительность мыши", "Language": "Язык",
    "Not enough coins": "Не хватает монет", "Level": "Уровень", "Tap to start": "Нажми, чтобы начать",
    "Roosters. Rockets. Rumble.": "Петухи. Ракеты. Переполох.", "KICK": "ВЫГНАТЬ",
    "NEW VERSION": "НОВАЯ ВЕРСИЯ", "A new version of Roost is out. Update now?":
        "Вышла новая версия Roost. Обновить сейчас?", "UPDATE": "ОБНОВИТЬ", "NO THANKS": "НЕТ, СПАСИБО",
    "TRY IT": "ПОПРОБОВАТЬ", "New game": "Новая игра", "OTHER GAMES": "ДРУГИЕ ИГРЫ", "RATE ROOST": "ОЦЕНИ ROOST",
    "Do you like Roost? Tell others in the store!": "Нравится Roost? Расскажи другим в магазине!", "YES": "ДА",
    "LATER": "ПОЗЖЕ", "NEVER": "НИКОГДА",
    "Players in the room": "Игроки в комнате", "Only the room's master can remove players":
        "Выгонять может только хозяин комнаты", "exp": "опыта",
}

# Captions the text table has: shown through its key.
KEYS = {
    "SHOP": "shop", "BACK": "back", "Mode": "mode", "Map": "map", "Title": "enter_game_title",
    "Password": "password", "Incorrect password": "incorrect_password", "Loading...": "loading",
    "DEATHMATCH": "deathmatch", "TEAM FIGHT": "team_fight", "SANDBOX": "sandbox", "CREATE GAME": "create_game_btn",
    "Select map": "select_map_lbl", "Select game mode": "select_game_mode_lbl", "Players count": "map_players",
    "Balance": "balance", "PLAY": "play", "Connect to game": "connection_screen_title", "NEW GAME": "new_game_screen_title",
    "LOAD GAME": "load_game_btn", "CREATE NEW GAME": "create_new_game_btn", "Room": "room_title",
    "Players": "room_players_count", "Your name": "toch_to_enter_name", "You were kicked": "me_was_kicked_msg",
}


def loc(s):
    """The localization component of a caption: its key, or its own texts."""
    # A caption written in capitals stays in capitals in every language.
    caps = {"upperCase": True} if s.isupper() else {}
    if s in KEYS:
        return [{"type": "LocalizedLabel", "localizationKey": KEYS[s], "saveMyFont": True, **caps}]
    if s in RU:
        return [{"type": "LocalizedLabel2", "englishText": s, "russianText": RU[s], "saveMyFont": True, **caps}]
    return []


def label(name, rt, s, size=28, align=MIDDLE_CENTER, color=WHITE, bold=False, active=True):
    return el(name, rt, [text(s, size, align, color, bold)] + loc(s), active=active)


def button(name, rt, caption, target, method, color=BLUE, size=30, text_color=WHITE, active=True, extra=()):
    call = {"method": method}
    if target:
        call["target"] = target
    return el(name, rt, [image(color), {"type": "Button", "onClick": [call]}],
              [el("Shadow", rect((0, 0), (1, 0), (0.5, 1), (0, 0), (0, 6)), [image("#00000055", raycast=False)]),
               label("Label", stretch(8, 8, 2, 2), caption, size, MIDDLE_CENTER, text_color, bold=True)] + list(extra),
              active=active)


def toggle(name, rt, caption, on=False, active=True, plate="#00000000"):
    return el(name, rt, [image(plate), {"type": "Toggle", "isOn": on, "graphic": "./Box/Check"}],
              [el("Box", at(0, 0.5, 44, 44, 0, 0.5), [image(WHITE, raycast=False)],
                  [el("Check", at(0.5, 0.5, 28, 28), [image(GREEN, raycast=False)])]),
               label("Label", rect((0, 0), (1, 1), (0, 0.5), (60, 0), (-60, 0)), caption, 28, MIDDLE_LEFT)],
              active=active)


def input_field(name, rt, hint, limit=0, password=False, active=True):
    f = {"type": "InputField", "textComponent": "./Text", "placeholder": "./Placeholder"}
    if limit:
        f["characterLimit"] = limit
    if password:
        f["contentType"] = 6
    return el(name, rt, [image(WHITE), f],
              [label("Placeholder", stretch(14, 14, 4, 4), hint, 26, MIDDLE_LEFT, GREY),
               label("Text", stretch(14, 14, 4, 4), "", 26, MIDDLE_LEFT, DARK)], active=active)


def panel(name, rt, children, color=PANEL, active=True, comps=()):
    return el(name, rt, [image(color)] + list(comps), children, active=active)


def title(s):
    return label("Title", rect((0, 1), (1, 1), (0.5, 1), (0, -18), (0, 70)), s, 48, MIDDLE_CENTER, WHITE, bold=True)


# ---- world helpers -----------------------------------------------------------------

def mesh(name, pos, scale, m, color, rot=None, outline=True):
    o = {"name": name, "position": list(pos), "scale": list(scale),
         "components": [{"type": "MeshRenderer", "mesh": m, "color": color}]}
    if outline:
        o["components"][0]["outline"] = True
    if rot:
        o["rotation"] = list(rot)
    return o


def marker(name, pos, rot):
    return {"name": name, "position": list(pos), "rotation": list(rot)}


def camera(pos, rot):
    return {"name": "Main Camera", "tag": "MainCamera", "position": list(pos), "rotation": list(rot),
            "components": [{"type": "Camera", "fieldOfView": 50, "backgroundColor": SKY}, {"type": "AudioListener"}]}


def yard():
    """The sunny yard behind the menus: lawn, fence, a few crates and trees."""
    objs = [
        {"name": "Sun", "rotation": [50, 30, 0],
         "components": [{"type": "Light", "lightType": 0, "intensity": 1.1, "shadows": True}]},
        mesh("Ground", (0, 0, 0), (60, 1, 60), "Plane", "#7CC46A", outline=False),
    ]
    for i, x in enumerate(range(-12, 13, 3)):
        objs.append(mesh("Fence%d" % i, (x, 0.6, -7), (0.2, 1.2, 0.2), "Cube", "#F4EBD0"))
    objs.append(mesh("FenceRail", (0, 0.9, -7), (25, 0.12, 0.08), "Cube", "#F4EBD0"))
    for i, (x, z) in enumerate([(-6, -4), (6.5, -3.5), (-9, 2), (9, 1.5)]):
        objs.append(mesh("Trunk%d" % i, (x, 0.9, z), (0.35, 0.9, 0.35), "Cylinder", "#8B5A2B"))
        objs.append(mesh("Crown%d" % i, (x, 2.4, z), (2.0, 2.0, 2.0), "Sphere", "#3E9B4F"))
    objs.append(mesh("Crate", (2.3, 0.4, -1.6), (0.8, 0.8, 0.8), "Cube", "#B07A43", rot=(0, 20, 0)))
    objs.append(mesh("Crate2", (2.9, 0.3, -0.8), (0.6, 0.6, 0.6), "Cube", "#C48B4F", rot=(0, -15, 0)))
    objs.append(mesh("Barrel", (-2.5, 0.5, -1.8), (0.7, 0.5, 0.7), "Cylinder", "#3C78E8"))
    return objs


def canvas(name, children, comps=(), order=0):
    # Expand: the whole 1280 x 720 reference always fits, so a 4:3 window
    # gets a taller canvas (1280 x 960) and a 21:9 one a wider (1680 x 720)
    # instead of columns pushed over the middle.
    return {"name": name, "layer": "UI",
            "components": [{"type": "Canvas", "sortingOrder": order},
                           {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1280, 720],
                            "screenMatchMode": 1}] + list(comps),
            "children": children}


# ---- the splash ------------------------------------------------------------------------

def splash():
    ui = canvas("SplashCanvas", [
        label("Title", at(0.5, 0.9, 900, 130), "ROOST", 110, MIDDLE_CENTER, WHITE, bold=True),
        # Below the rooster's feet: over its head the bird hid it.
        panel("Tagline", at(0.5, 0.2, 620, 56), [
            label("Text", stretch(), "Roosters. Rockets. Rumble.", 32, MIDDLE_CENTER, "#FFF4C2", bold=True)],
            "#1E2A3A99"),
        label("Hint", at(0.5, 0.08, 900, 50), "Tap to start", 30, MIDDLE_CENTER, WHITE),
    ])
    objs = [camera((0, 1.5, 4.4), (6, 180, 0))] + yard() + [
        {"name": "Rooster", "template": "RoosterModel", "position": [0, 0, 0.4], "rotation": [0, 25, 0]},
        {"name": "Splash", "components": [{"type": "DelaySceneLoad", "delayInSeconds": 3, "sceneName": "MainMenu"}]},
        ui,
    ]
    return {"comment": "The start-up splash: the menu follows after 3 s or at the first touch. Written by tools/make_menus.py.",
            "settings": {"render": {"ambient": "#8FA3B8", "fog": True, "fogColor": SKY, "fogStart": 25, "fogEnd": 80}},
            "objects": objs}


# ---- the menu's screens ------------------------------------------------------------------

S = "MenuCanvas/Screens"
MAIN = S + "/MainMenu"
ROOMS = S + "/RoomBrowser"
CREATE = S + "/GameCreation"
SETTINGS = S + "/Settings"


def main_menu_screen():
    t = MAIN
    quick = [
        button("TeamFightBtn", offset(0, 1, 400, 84, 40, -150), "QUICK PLAY: TEAM FIGHT", t, "OnTeamFightBtn", ACCENT, 27, DARK),
        button("BattleRoyaleBtn", offset(0, 1, 400, 84, 40, -250), "BATTLE ROYALE", t, "OnBattleRoyaleBtn", ACCENT, 30, DARK),
        button("MultiplayerBtn", offset(0, 1, 400, 84, 40, -350), "ROOMS", t, "OnMultiplayerBtn", BLUE),
        button("OfflineBtn", offset(0, 1, 400, 84, 40, -450), "OFFLINE", t, "OnOfflineBtn", GREEN),
    ]
    side = [
        button("ShopBtn", offset(1, 1, 260, 72, -40, -150), "SHOP", t, "OnShopBtn", "#B86BE8"),
        button("FreeCoinsBtn", offset(1, 1, 260, 72, -40, -236), "FREE COINS", t, "OnFreeCoinsBtn", "#E8A23C"),
        button("SavedGamesBtn", offset(1, 1, 260, 72, -40, -322), "SAVED GAMES", t, "OnSavedGamesBtn", BLUE),
        button("MapEditorBtn", offset(1, 1, 260, 72, -40, -408), "MAP EDITOR", t, "OnMapEditorBtn", BLUE),
        button("SettingsBtn", offset(1, 1, 260, 72, -40, -494), "SETTINGS", t, "OnSettingsBtn", GREY),
    ]
    pages = [
        button("SocialPageBtn", offset(0, 0, 150, 56, 40, 30), "VIDEOS", t, "OnSocialPageBtn", "#D33B3B", 24),
        button("SocialPage2Btn", offset(0, 0, 150, 56, 200, 30), "CHAT", t, "OnSocialPage2Btn", "#5865F2", 24),
        button("StorePageBtn", offset(0, 0, 150, 56, 360, 30), "RATE US", t, "OnStorePageBtn", GREEN, 24),
    ]
    name = panel("NameBar", offset(0, 1, 400, 70, 40, -40), [
        label("Caption", rect((0, 0), (0, 1), (0, 0.5), (16, 0), (110, 0)), "Name", 28, MIDDLE_LEFT, "#FFF4C2", bold=True),
        input_field("PlayerNameInput", rect((0, 0), (1, 1), (0, 0.5), (130, 0), (-146, -16)), "Your name", limit=13),
    ], PANEL)
    zone = el("TurnZone", at(0.5, 0.45, 420, 460), [{"type": "ZoneModelRotate", "model": "Stand/Rooster"}])
    lw = MAIN + "/LevelWidget"
    level = panel("LevelWidget", offset(1, 1, 300, 96, -40, -30), [
        panel("Badge", rect((0, 0.5), (0, 0.5), (0, 0.5), (8, 0), (80, 80)), [
            label("Caption", rect((0, 1), (1, 1), (0.5, 1), (0, -4), (0, 22)), "Level", 16, MIDDLE_CENTER, DARK, True),
            label("Value", rect((0, 0), (1, 1), (0.5, 0.5), (0, -8), (0, -22)), "1", 36, MIDDLE_CENTER, DARK, True),
        ], ACCENT),
        panel("Bar", rect((0, 1), (1, 1), (0, 1), (100, -12), (-112, 30)), [
            el("Fill", stretch(), [{"type": "Image", "color": GREEN, "raycastTarget": False, "imageType": 1,
                                    "fillMethod": 0, "fillOrigin": 0, "fillAmount": 0}]),
            label("Exp", stretch(6, 6, 0, 0), "0 / 10", 18, MIDDLE_CENTER, WHITE, True),
        ], "#00000066"),
        label("CoinsCaption", rect((0, 0), (0, 0), (0, 0), (100, 12), (100, 36)), "Balance", 20, MIDDLE_LEFT,
              "#FFF4C2"),
        label("Coins", rect((1, 0), (1, 0), (1, 0), (-12, 12), (88, 36)), "0", 28, MIDDLE_RIGHT, ACCENT, True),
    ], PANEL, comps=[{"type": "PlayerLevelWidget", "levelLabel": lw + "/Badge/Value", "expBar": lw + "/Bar/Fill",
                      "expLabel": lw + "/Bar/Exp", "coinsLabel": lw + "/Coins"}])
    # Between the two columns of buttons, over none of them.
    log = panel("LogDisplay", offset(0.5, 0, 500, 200, 70, 100), [
        el("Text", stretch(10, 10, 6, 6), [text("", 16, UPPER_LEFT, "#D8F0D0", wrap=False)])],
        "#00000088", comps=[{"type": "LogDisplay", "label": MAIN + "/LogDisplay/Text", "maxLines": 10}])
    return el("MainMenu", stretch(), [{"type": "MainMenuScreen", "playerNameInput": MAIN + "/NameBar/PlayerNameInput",
                                       "playerNamePlaceholder": MAIN + "/NameBar/PlayerNameInput/Placeholder",
                                       "versionLabel": MAIN + "/Version", "cameraPose": "CameraPoses/Main",
                                       "title3D": "Title3D", "characterModel": "Stand/Rooster",
                                       "socialPageButton": MAIN + "/SocialPageBtn",
                                       "socialPage2Button": MAIN + "/SocialPage2Btn",
                                       "storePageButton": MAIN + "/StorePageBtn"}],
              [name, zone, level] + quick + side + pages +
              [log, label("Version", offset(1, 0, 300, 40, -30, 20), "v", 22, MIDDLE_RIGHT, WHITE)])


def room_browser_screen():
    t = ROOMS
    header = el("Header", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 44)), [image("#00000040", raycast=False)], [
        label("Name", rect((0, 0), (0.38, 1), (0, 0.5), (16, 0), (0, 0)), "Room", 24, MIDDLE_LEFT, "#FFF4C2", True),
        label("Mode", rect((0.38, 0), (0.58, 1)), "Mode", 24, MIDDLE_CENTER, "#FFF4C2", True),
        label("Map", rect((0.58, 0), (0.8, 1)), "Map", 24, MIDDLE_CENTER, "#FFF4C2", True),
        label("Players", rect((0.8, 0), (1, 1)), "Players", 24, MIDDLE_CENTER, "#FFF4C2", True),
    ])
    content = el("Content", rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0)),
                 [{"type": "VerticalLayoutGroup", "spacing": 6, "paddingLeft": 6, "paddingRight": 6, "paddingTop": 6,
                   "childControlHeight": False, "childForceExpandHeight": False},
                  {"type": "ContentSizeFitter", "verticalFit": 2}])
    view = el("List", rect((0, 0), (1, 1), (0.5, 0.5), (0, -22), (0, -44)),
              [image("#00000020"), {"type": "RectMask"},
               {"type": "ScrollRect", "content": ROOMS + "/ListPanel/List/Content", "horizontal": False}], [content])
    list_panel = panel("ListPanel", rect((0, 0), (1, 1), (0.5, 0.5), (-130, -6), (-340, -236)), [header, view], PANEL)
    pager = el("Pager", offset(0.5, 0, 300, 60, -130, 34), [image(PANEL, raycast=False)], [
        button("PrevBtn", at(0, 0.5, 70, 56, 0, 0.5), "<", t, "PagingPrevious", GREY, 34),
        label("Page", offset(0.5, 0.5, 60, 56, -40, 0), "1", 30, MIDDLE_RIGHT, WHITE, True),
        label("Slash", at(0.5, 0.5, 20, 56), "/", 30),
        label("PageCount", offset(0.5, 0.5, 60, 56, 40, 0), "0", 30, MIDDLE_LEFT, WHITE, True),
        button("NextBtn", at(1, 0.5, 70, 56, 1, 0.5), ">", t, "PagingNext", GREY, 34),
    ])
    side = [
        button("JoinRandomBtn", offset(1, 1, 260, 72, -30, -110), "JOIN RANDOM", t, "OnJoinRandomBtn", ACCENT, 28, DARK),
        button("CreateGameBtn", offset(1, 1, 260, 72, -30, -196), "CREATE GAME", t, "OnCreateNewGameBtn", GREEN),
        button("SavedGamesBtn", offset(1, 1, 260, 72, -30, -282), "LOAD GAME", t, "OnLoadSavedGameBtn", BLUE),
        toggle("SandboxToggle", offset(1, 1, 260, 56, -30, -372), "Building on", plate=PANEL),
        button("BackBtn", offset(1, 0, 260, 72, -30, 30), "BACK", t, "OnBackButtonClick", GREY),
    ]
    loading = panel("LoadingPanel", stretch(), [
        label("Text", at(0.5, 0.55, 800, 80), "Connecting...", 44, MIDDLE_CENTER, WHITE, True),
        button("CancelBtn", at(0.5, 0.35, 260, 72), "CANCEL", t, "OnCancelConnectingBtn", RED),
    ], "#101820DD", active=False)
    fail = panel("FailToJoinWindow", at(0.5, 0.5, 560, 160), [
        label("Text", stretch(20, 20, 20, 20), "Could not join the room", 34, MIDDLE_CENTER, WHITE, True)],
        RED, active=False)
    create_fail = panel("CreationFailedPanel", at(0.5, 0.5, 560, 160), [
        label("Text", stretch(20, 20, 20, 20), "Could not create the room", 34, MIDDLE_CENTER, WHITE, True)],
        RED, active=False)

    def legacy(name, caption, input_name):
        return panel(name, at(0.5, 0.5, 620, 300), [
            label("Title", offset(0.5, 1, 600, 60, 0, -40), caption, 36, MIDDLE_CENTER, WHITE, True),
            input_field(input_name, at(0.5, 0.55, 540, 64), "Room name", limit=22),
            button("CreateBtn", offset(0.5, 0, 240, 64, -130, 50), "CREATE", t, "CreateNewGame", GREEN),
            button("CancelBtn", offset(0.5, 0, 240, 64, 130, 50), "CANCEL", t, "CancelNewGameCreation", GREY),
        ], PANEL_SOLID, active=False)

    password = panel("PasswordPanel", at(0.5, 0.5, 640, 330), [
        label("Title", offset(0.5, 1, 600, 60, 0, -40), "This room is locked", 36, MIDDLE_CENTER, WHITE, True),
        input_field("PasswordInput", at(0.5, 0.58, 540, 64), "Password", limit=22, password=True),
        label("Incorrect", at(0.5, 0.38, 540, 40), "Incorrect password", 28, MIDDLE_CENTER, "#FF8A80", True, active=False),
        button("JoinBtn", offset(0.5, 0, 240, 64, -130, 46), "JOIN", ROOMS + "/PasswordPanel", "OnJoinBtn", GREEN),
        button("CloseBtn", offset(0.5, 0, 240, 64, 130, 46), "CLOSE", ROOMS + "/PasswordPanel", "CloseWindow", GREY),
    ], PANEL_SOLID, active=False,
        comps=[{"type": "EnterPasswordPanel", "passwordInput": ROOMS + "/PasswordPanel/PasswordInput",
                "incorrectMarker": ROOMS + "/PasswordPanel/Incorrect", "connectionScreen": ROOMS}])
    log = label("Log", offset(0.5, 1, 900, 36, -130, -80), "", 24, MIDDLE_CENTER, "#FFF4C2")
    screen = {"type": "GameConnectionScreen", "logLabel": ROOMS + "/Log",
              "roomListContainer": ROOMS + "/ListPanel/List/Content", "pageLabel": ROOMS + "/Pager/Page",
              "pageCountLabel": ROOMS + "/Pager/PageCount", "sandboxCompablityToggle": ROOMS + "/SandboxToggle",
              "loadingPanel": ROOMS + "/LoadingPanel", "failToJoinWindow": ROOMS + "/FailToJoinWindow",
              "creationFailedPanel": ROOMS + "/CreationFailedPanel",
              "newGamePanelDeathmatch": ROOMS + "/NewDeathmatchPanel", "newGamePanelTeamFight": ROOMS + "/NewTeamFightPanel",
              "deathmatchNameInput": ROOMS + "/NewDeathmatchPanel/DeathmatchNameInput",
              "teamFightNameInput": ROOMS + "/NewTeamFightPanel/TeamFightNameInput",
              "passwordPanel": ROOMS + "/PasswordPanel", "cameraPose": "CameraPoses/Rooms"}
    return el("RoomBrowser", stretch(), [image("#00000000", raycast=False), screen],
              [label("Title", offset(0.5, 1, 900, 60, -130, -36), "Connect to game", 46, MIDDLE_CENTER, WHITE, True), log,
               list_panel, pager] + side +
              [legacy("NewDeathmatchPanel", "New deathmatch", "DeathmatchNameInput"),
               legacy("NewTeamFightPanel", "New team fight", "TeamFightNameInput"),
               fail, create_fail, password, loading], active=False)


MODES = [("PvP", "DEATHMATCH", "OnPvPBtn"), ("TeamFight", "TEAM FIGHT", "OnTeamFightBtn"),
         ("Sandbox", "SANDBOX", "OnSandboxBtn"), ("Gathering", "GATHERING", "OnGatheringBtn"),
         ("Maze", "MAZE", "OnMazeBtn"), ("BattleRoyale", "BATTLE ROYALE", "OnBattleRoyaleBtn"),
         ("BattleRoyaleTeams", "TEAM ROYALE", "OnBattleRoyaleTeamsBtn"),
         ("CaptureFlag", "CAPTURE FLAG", "OnCaptureFlagBtn"), ("ZombieSurvival", "ZOMBIES", "OnZombieSurvivalBtn")]


def bot_options(t):
    """Bots holding the free places (the screen turns the toggle on offline) and their level: the
    options panel's last row, kept inside the panel above CREATE GAME."""
    return [
        toggle("BotsToggle", offset(0.5, 1, 200, 44, -100, -358), "Bots"),
        button("BotLevelBtn", offset(0.5, 1, 180, 44, 100, -358), "NORMAL", t, "OnBotLevelBtnClick", BLUE, 24),
    ]


def bot_option_fields():
    return {"botsToggle": CREATE + "/OptionsPanel/BotsToggle", "botLevelLabel": CREATE + "/OptionsPanel/BotLevelBtn/Label"}


def game_creation_screen():
    t = CREATE
    menu_path = CREATE + "/ModeMenu"
    modes = el("ModeMenu", rect((0, 1), (1, 1), (0.5, 1), (0, -100), (-60, 64)),
               [{"type": "HorizontalLayoutGroup", "spacing": 8}, {"type": "GameModeSelectionMenu"}],
               [button(key + "Btn", rect((0, 0), (0, 0)), cap, menu_path, method, BLUE, 20) for key, cap, method in MODES])
    maps = panel("MapsPanel", rect((0, 0), (0.62, 1), (0, 0.5), (30, -24), (-30, -310)), [
        label("Caption", rect((0, 1), (1, 1), (0.5, 1), (0, -4), (0, 44)), "Select map", 28, MIDDLE_CENTER, "#FFF4C2",
              True),
        el("MapList", rect((0, 0), (1, 1), (0.5, 0.5), (0, -24), (-20, -64)),
           [{"type": "GridLayoutGroup", "cellSize": [230, 150], "spacing": [12, 12], "childAlignment": 1}]),
    ], PANEL)
    opts = panel("OptionsPanel", rect((0.62, 0), (1, 1), (0, 0.5), (16, -24), (-46, -310)), [
        label("ModeCaption", offset(0.5, 1, 400, 36, 0, -12), "Select game mode", 24, MIDDLE_CENTER, "#FFF4C2"),
        label("ModeName", offset(0.5, 1, 400, 44, 0, -42), "PvP", 32, MIDDLE_CENTER, WHITE, True),
        label("PlacesCaption", offset(0.5, 1, 400, 36, 0, -86), "Players count", 24, MIDDLE_CENTER, "#FFF4C2"),
        button("MinusBtn", offset(0.5, 1, 64, 52, -100, -124), "-", t, "MinusUpPlayersCount", GREY, 36),
        label("PlayersCount", offset(0.5, 1, 100, 52, 0, -124), "10", 38, MIDDLE_CENTER, WHITE, True),
        button("PlusBtn", offset(0.5, 1, 64, 52, 100, -124), "+", t, "PlusUpPlayersCount", GREY, 36),
        input_field("TitleInput", offset(0.5, 1, 400, 52, 0, -186), "Title", limit=30),
        input_field("PasswordInput", offset(0.5, 1, 400, 52, 0, -246), "Password (optional)", limit=22, password=True),
        toggle("NoKillsToggle", offset(0.5, 1, 400, 44, 0, -308), "No kills"),
    ] + bot_options(t), PANEL)
    bottom = [
        button("BackBtn", offset(0, 0, 240, 72, 30, 30), "BACK", t, "OnBackButtonClick", GREY),
        button("MapEditorBtn", offset(0.5, 0, 260, 72, 0, 30), "MAP EDITOR", t, "OnMapEditorBtnClick", BLUE, active=False),
        button("CreateBtn", offset(1, 0, 300, 72, -30, 30), "CREATE NEW GAME", t, "CreateGameBtnClick", ACCENT, 30, DARK),
    ]
    screen = {"type": "GameTypeSelectScreen", "playersCountLabel": CREATE + "/OptionsPanel/PlayersCount",
              "modeLabel": CREATE + "/OptionsPanel/ModeName", "titleInput": CREATE + "/OptionsPanel/TitleInput",
              "passwordInput": CREATE + "/OptionsPanel/PasswordInput",
              "noKillsToggle": CREATE + "/OptionsPanel/NoKillsToggle", "mapListContainer": CREATE + "/MapsPanel/MapList",
              "modeMenu": menu_path, "mapEditorButton": CREATE + "/MapEditorBtn", "cameraPose": "CameraPoses/Create"}
    screen.update(bot_option_fields())
    return el("GameCreation", stretch(), [image("#00000000", raycast=False), screen],
              [label("Title", offset(0.5, 1, 900, 60, 0, -36), "NEW GAME", 46, MIDDLE_CENTER, WHITE, True), modes,
               maps, opts] + bottom, active=False)


def slider(name, rt, value, lo, hi, target, active=True):
    """A horizontal slider: a track, its fill and a handle."""
    return el(name, rt, [image("#00000000"), {"type": "Slider", "fillRect": "./Track/Fill", "handleRect": "./Handle",
                                              "minValue": lo, "maxValue": hi, "value": value}],
              [el("Track", rect((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 12)), [image("#00000066", raycast=False)],
                  [el("Fill", stretch(), [image(GREEN, raycast=False)])]),
               el("Handle", rect((0, 0), (0, 1), (0.5, 0.5), (0, 0), (28, 0)), [image(WHITE, raycast=False)])],
              active=active)


def settings_screen():
    t = SETTINGS
    names = [("VibroToggle", "Vibration"), ("PostProcessingToggle", "Post-processing"),
             ("AmbientOcclusionToggle", "Ambient occlusion"), ("LargeInterfaceToggle", "Large interface"),
             ("ShadowsToggle", "Shadows"), ("LightmapsToggle", "Light maps"), ("InvertYToggle", "Invert Y"),
             ("FullScreenToggle", "Full screen")]
    # Closer rows, so the last one ends above BACK and the panel's top can
    # stay below the title.
    toggles = [toggle(n, offset(0, 1, 360, 48, 30, -40 - 54 * i), cap) for i, (n, cap) in enumerate(names)]
    cars = [button("CarControl%d" % i, offset(0, 1, 150, 52, 420 + 162 * (i % 2), -282 - 64 * (i // 2)), cap, t,
                   "OnCarControlBtn", GREEN if i == 0 else GREY, 20)
            for i, cap in enumerate(["ARROWS", "TILT", "JOYSTICK", "WHEEL"])]
    # Cars steer with the arrows (and the keyboard) only: ARROWS shows as the
    # scheme in use and the others as not there yet, not as choices that do
    # nothing when pressed.
    for b in cars[1:]:
        next(c for c in b["components"] if c["type"] == "Button")["interactable"] = False
    caption = "#FFF4C2"
    body = panel("Panel", at(0.5, 0.456, 1180, 560), toggles + [
        label("NameCaption", offset(0, 1, 320, 40, 420, -70), "Name", 26, MIDDLE_LEFT, caption, True),
        input_field("NameInput", offset(0, 1, 312, 60, 420, -116), "Your name", limit=13),
        label("CarsCaption", offset(0, 1, 320, 40, 420, -230), "Car controls", 26, MIDDLE_LEFT, caption, True),
        label("VolumeCaption", offset(0, 1, 320, 40, 800, -70), "Volume", 26, MIDDLE_LEFT, caption, True),
        slider("VolumeSlider", offset(0, 1, 330, 44, 800, -116), 1.0, 0.0, 1.0, t),
        label("SensitivityCaption", offset(0, 1, 350, 40, 800, -190), "Mouse sensitivity", 26, MIDDLE_LEFT, caption,
              True),
        slider("SensitivitySlider", offset(0, 1, 330, 44, 800, -236), 1.0, 0.2, 3.0, t),
        label("LanguageCaption", offset(0, 1, 320, 40, 800, -310), "Language", 26, MIDDLE_LEFT, caption, True),
        button("LanguageBtn", offset(0, 1, 330, 60, 800, -356), "Auto", t, "OnLanguageBtn", BLUE, 26),
    ] + cars, PANEL)
    screen = {"type": "SettingsScreen"}
    for n, _ in names:
        screen[n[0].lower() + n[1:]] = SETTINGS + "/Panel/" + n
    screen["nameInput"] = SETTINGS + "/Panel/NameInput"
    screen["cameraPose"] = "CameraPoses/Settings"
    screen["masterVolumeSlider"] = SETTINGS + "/Panel/VolumeSlider"
    screen["mouseSensitivitySlider"] = SETTINGS + "/Panel/SensitivitySlider"
    screen["languageLabel"] = SETTINGS + "/Panel/LanguageBtn/Label"
    return el("Settings", stretch(), [image("#00000000", raycast=False), screen],
              [label("Title", offset(0.5, 1, 900, 60, 0, -36), "SETTINGS", 46, MIDDLE_CENTER, WHITE, True), body,
               button("BackBtn", offset(0, 0, 240, 72, 30, 30), "BACK", t, "OnBackButtonClick", GREY)], active=False)


def main_menu():
    screens = el("Screens", stretch(), [], [main_menu_screen(), room_browser_screen(), game_creation_screen(),
                                            settings_screen()])
    overlay = [
        panel("GlobalLoading", stretch(), [label("Text", at(0.5, 0.5, 800, 80), "Loading...", 44, MIDDLE_CENTER,
                                                 WHITE, True)], "#101820DD", active=False),
        panel("NotEnoughMoney", at(0.5, 0.5, 560, 160), [label("Text", stretch(20, 20, 20, 20), "Not enough coins",
                                                               34, MIDDLE_CENTER, WHITE, True)], RED, active=False),
        el("MessageLine", offset(0.5, 0, 900, 48, 0, 110), [text("", 30, MIDDLE_CENTER, "#FFF4C2", True),
                                                           {"type": "GameMessageLogger", "label": "MenuCanvas/MessageLine"}]),
        panel("LoadingWindow", stretch(), [
            label("Title", at(0.5, 0.6, 900, 140), "ROOST", 110, MIDDLE_CENTER, WHITE, True),
            label("Percent", at(0.5, 0.4, 400, 60), "{0}%", 40, MIDDLE_CENTER, "#FFF4C2"),
        ], "#2E6FB0", active=False),
    ]
    ui = canvas("MenuCanvas", [screens] + store_prompts() + overlay, comps=[
        {"type": "ScreenManager", "mainMenuScreen": MAIN, "gameConnectionScreen": ROOMS,
         "gameTypeSelectScreen": CREATE, "settingsScreen": SETTINGS, "loading": "MenuCanvas/GlobalLoading",
         "notEnoughMoneyPanel": "MenuCanvas/NotEnoughMoney"},
        {"type": "LoadingScene", "loadingWindow": "MenuCanvas/LoadingWindow",
         "percentLabel": "MenuCanvas/LoadingWindow/Percent", "menuRoot": "MenuCanvas/Screens"}])
    stand = {"name": "Stand", "position": [0, 0, 0.6], "children": [
        mesh("Base", (0, 0.15, 0), (1.6, 0.15, 1.6), "Cylinder", "#FFC23D"),
        mesh("Top", (0, 0.32, 0), (1.3, 0.03, 1.3), "Cylinder", "#FFFFFF"),
        {"name": "Rooster", "template": "RoosterModel", "position": [0, 0.35, 0], "rotation": [0, 25, 0]},
    ]}
    title3d = {"name": "Title3D", "position": [0, 2.45, 0.2], "components": [
        {"type": "TextLabel3D", "text": "<b>ROOST</b>", "characterSize": 0.5, "color": "#FFFFFF"}]}
    poses = {"name": "CameraPoses", "children": [
        marker("Main", (0, 1.55, 5.2), (8, 180, 0)), marker("Rooms", (3.2, 2.6, 7.5), (14, 200, 0)),
        marker("Create", (-3.2, 2.6, 7.5), (14, 160, 0)), marker("Settings", (0, 3.6, 8.5), (20, 180, 0))]}
    objs = [{"name": "GameManagers", "template": "GameManagers"},
            {"name": "OnlineServices", "template": "OnlineServices"}, camera((0, 1.55, 5.2), (8, 180, 0))] + yard() + [
        stand, title3d, poses,
        {"name": "MenuServices", "components": [{"type": "QuitOnEscape"}, {"type": "FrameRateDisplay"}]},
        ui]
    return {"comment": "The main menu: the managers kept across scenes, the menu camera, a rooster on its stand and "
                       "every menu screen. Written by tools/make_menus.py.",
            "settings": {"render": {"ambient": "#8FA3B8", "fog": True, "fogColor": SKY, "fogStart": 25, "fogEnd": 80}},
            "objects": objs}


# ---- online services: remote configuration and store prompts -------------------------------

def modal(name, box_size, children, comps=(), active=True, dim="#00000088"):
    """A dimmed full-screen backdrop with a box in the middle."""
    return el(name, stretch(), [image(dim)] + list(comps),
              [panel("Box", at(0.5, 0.5, *box_size), children, PANEL_SOLID)], active=active)


def store_prompts():
    """The update prompt, the cross-promotion banner, the other games and
    the rate prompt; each hidden until the document or the launch count
    asks for it."""
    up = "MenuCanvas/UpdateChecker"
    update = el("UpdateChecker", stretch(), [{"type": "NewVersionChecker"}], [
        modal("Prompt", (660, 320), [
            title("NEW VERSION"),
            label("Text", rect((0, 0), (1, 1), (0.5, 0.5), (0, 10), (-60, -170)),
                  "A new version of Roost is out. Update now?", 32, MIDDLE_CENTER),
            button("UpdateBtn", offset(0.5, 0, 260, 72, -140, 30), "UPDATE", up, "OnUpdateBtn", GREEN),
            button("NoThanksBtn", offset(0.5, 0, 260, 72, 140, 30), "NO THANKS", up, "OnNoThanksBtn", GREY, 26),
        ])])
    bn = "MenuCanvas/NewGameBanner"
    banner = el("NewGameBanner", stretch(), [{"type": "NewGameBanner", "window": bn + "/Window",
                                               "previewImage": bn + "/Window/Preview",
                                               "gameTitle": bn + "/Window/Title"}], [
        # Under the right column's buttons, above the version line.
        panel("Window", offset(1, 0, 440, 88, -40, 58), [
            el("Preview", rect((0, 0.5), (0, 0.5), (0, 0.5), (6, 0), (76, 76)), [image(WHITE, raycast=False)]),
            label("Caption", rect((0, 1), (1, 1), (0, 1), (92, -3), (-140, 20)), "New game", 17, MIDDLE_LEFT,
                  "#FFF4C2"),
            label("Title", rect((0, 1), (1, 1), (0, 1), (92, -21), (-140, 28)), "", 24, MIDDLE_LEFT, WHITE, True),
            button("TryBtn", rect((1, 0.5), (1, 0.5), (1, 0.5), (-48, 0), (120, 48)), "TRY IT", bn, "OnTryBtn",
                   ACCENT, 20, DARK),
            button("HideBtn", rect((1, 1), (1, 1), (1, 1), (-4, -4), (34, 34)), "X", bn, "OnHideBtn", GREY, 18),
        ], PANEL, active=False)])
    og = "MenuCanvas/OtherGames"
    # Beside the promotion banner, not over the menu: the other games are an
    # offer, not a question the player has to answer.
    other = el("OtherGames", stretch(), [{"type": "AdsWidget", "AdsBtnPrefab": "OtherGameButton",
                                          "container": og + "/Window/List", "window": og + "/Window"}], [
        panel("Window", offset(0.5, 0, 280, 170, 25, 16), [
            label("Title", rect((0, 1), (1, 1), (0, 1), (12, -6), (-60, 30)), "OTHER GAMES", 20, MIDDLE_LEFT,
                  "#FFF4C2", True),
            el("List", rect((0, 0), (1, 1), (0.5, 0), (0, 8), (-16, -48)),
               [{"type": "HorizontalLayoutGroup", "spacing": 8, "childControlWidth": False,
                 "childForceExpandWidth": False, "childControlHeight": False, "childForceExpandHeight": False}]),
            button("CloseBtn", rect((1, 1), (1, 1), (1, 1), (-6, -6), (36, 36)), "X", og, "Close", GREY, 20),
        ], PANEL, active=False)])
    rp = "MenuCanvas/RatePrompt"
    rate = el("RatePrompt", stretch(), [{"type": "ReviewGameWidget", "window": rp + "/Window",
                                        "askingLauchPeriod": 5}], [
        modal("Window", (700, 320), [
            title("RATE ROOST"),
            label("Text", rect((0, 0), (1, 1), (0.5, 0.5), (0, 10), (-60, -170)),
                  "Do you like Roost? Tell others in the store!", 30, MIDDLE_CENTER),
            button("YesBtn", offset(0.5, 0, 190, 72, -210, 30), "YES", rp, "OnYesBtn", GREEN),
            button("LaterBtn", offset(0.5, 0, 190, 72, 0, 30), "LATER", rp, "OnLaterBtn", BLUE),
            button("NeverBtn", offset(0.5, 0, 190, 72, 210, 30), "NEVER", rp, "OnNeverBtn", GREY),
        ], active=False)])
    return [banner, other, rate, update]


def other_game_button():
    o = el("OtherGameButton", rect((0, 0), (0, 0), (0, 0), (0, 0), (84, 116)),
           [image(ROW), {"type": "Button"}, {"type": "LayoutElement", "preferredWidth": 84, "preferredHeight": 116}],
           [el("Icon", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -6), (72, 72)), [image(WHITE, raycast=False)]),
            label("Label", rect((0, 0), (1, 0), (0.5, 0), (0, 4), (-4, 32)), "", 16, MIDDLE_CENTER, WHITE, True)])
    o["comment"] = "One other game of the other-games list. Written by tools/make_menus.py."
    return o


def online_services():
    return {"comment": "The online services kept across scenes: the remote configuration and the player "
                       "directory. Their addresses are the game's settings. Written by tools/make_menus.py.",
            "components": [{"type": "NetworkManager"}, {"type": "PlayerMetaDirectory"}]}


# ---- row templates ------------------------------------------------------------------------

def room_row():
    o = el("AvaibleRoomRow", rect((0, 1), (0, 1), (0.5, 1), (0, 0), (100, 50)),
           [image(ROW), {"type": "Button"}, {"type": "LayoutElement", "preferredHeight": 50},
            {"type": "AvaibleRoomRowItem", "roomNameLabel": "Name", "maxPlayersLabel": "Players/Max",
             "currentPlayersLabel": "Players/Current", "modeLabel": "Mode", "mapTitleLabel": "Map",
             "mapIcon": "MapIcon", "lockImage": "Lock", "button": "."}],
           [el("Lock", at(0, 0.5, 30, 30, 0, 0.5), [image(ACCENT, raycast=False)],
               [label("Glyph", stretch(), "#", 22, MIDDLE_CENTER, DARK, True)]),
            label("Name", rect((0, 0), (0.38, 1), (0, 0.5), (44, 0), (-44, 0)), "", 24, MIDDLE_LEFT, WHITE, True),
            label("Mode", rect((0.38, 0), (0.58, 1)), "", 22, MIDDLE_CENTER),
            el("MapIcon", rect((0.58, 0.15), (0.58, 0.85), (0, 0.5), (6, 0), (34, 0)), [image(GREEN, raycast=False)]),
            label("Map", rect((0.58, 0), (0.8, 1), (0.5, 0.5), (20, 0), (-40, 0)), "", 22, MIDDLE_CENTER),
            el("Players", rect((0.8, 0), (1, 1)), [], [
                label("Current", rect((0, 0), (0.5, 1), (1, 0.5), (-10, 0), (-10, 0)), "", 24, MIDDLE_RIGHT, WHITE, True),
                label("Slash", at(0.5, 0.5, 20, 40), "/", 24),
                label("Max", rect((0.5, 0), (1, 1), (0, 0.5), (10, 0), (-10, 0)), "", 24, MIDDLE_LEFT)])])
    o["comment"] = "One room of the room browser. Written by tools/make_menus.py."
    return o


def map_button():
    o = el("MapItemButton", at(0, 1, 230, 150),
           [image(ROW), {"type": "Button"},
            {"type": "MapItemButton", "icon": "Icon", "nameLabel": "Name", "selectionMarker": "Selected", "button": "."}],
           [el("Selected", stretch(-5, -5, -5, -5), [image(ACCENT, raycast=False)], active=False),
            el("Back", stretch(), [image(ROW, raycast=False)]),
            el("Icon", rect((0, 0.3), (1, 1), (0.5, 0.5), (0, -4), (-16, -12)), [image("#6FB7E8", raycast=False)]),
            label("Name", rect((0, 0), (1, 0.3)), "", 22, MIDDLE_CENTER, WHITE, True)])
    o["comment"] = "One map of the game-creation screen. Written by tools/make_menus.py."
    return o


def shop_item_button():
    """One entry of the shop's item list: icon, name, price or OWNED, and the
    lock badge with the opening level."""
    o = el("ShopItemButton", rect((0, 1), (0, 1), (0.5, 1), (0, 0), (100, 84)),
           [image(ROW), {"type": "Button"}, {"type": "LayoutElement", "preferredHeight": 84},
            {"type": "ShopItemButton", "icon": "Icon", "lockImg": "Lock", "openeingLevelText": "Lock/Level",
             "nameLabel": "Name", "priceLabel": "Price"}],
           [el("IconBack", rect((0, 0.5), (0, 0.5), (0, 0.5), (8, 0), (72, 72)), [image("#DDE6F0", raycast=False)]),
            el("Icon", rect((0, 0.5), (0, 0.5), (0, 0.5), (10, 0), (68, 68)), [image(WHITE, raycast=False)]),
            label("Name", rect((0, 0.5), (1, 1), (0, 0.5), (92, -2), (-100, 0)), "", 21, MIDDLE_LEFT, WHITE, True),
            label("Price", rect((0, 0), (1, 0.5), (0, 0.5), (92, 2), (-100, 0)), "", 22, MIDDLE_LEFT, ACCENT, True),
            # The badge sits on the price's half of the row, right of the price,
            # so a long name ("Rocket launcher") runs above it, not under it.
            el("Lock", rect((1, 0), (1, 0), (1, 0), (-8, 6), (100, 32)), [image(RED, raycast=False)],
               [label("Caption", rect((0, 0), (0.62, 1), (0, 0.5), (0, 0), (0, 0)), "Level", 16, MIDDLE_RIGHT, WHITE,
                      True),
                label("Level", rect((0.62, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), "0", 24, MIDDLE_CENTER, WHITE,
                      True)], active=False)])
    o["comment"] = "One item of the shop's list. Written by tools/make_menus.py."
    return o


def kick_out_window():
    """The master client's list for removing players, over the match screen;
    the game window's pause panel opens it. A scene view (id 2) of every map."""
    rows = el("Rows", rect((0, 1), (1, 1), (0.5, 1), (0, -130), (-60, 0)),
              [{"type": "VerticalLayoutGroup", "spacing": 6, "childControlHeight": False,
                "childForceExpandHeight": False}, {"type": "ContentSizeFitter", "verticalFit": 2}])
    window = panel("Window", stretch(), [
        panel("Box", at(0.5, 0.5, 760, 560), [
            label("Title", rect((0, 1), (1, 1), (0.5, 1), (0, -20), (0, 56)), "Players in the room", 38,
                  MIDDLE_CENTER, WHITE, True),
            label("MasterOnly", rect((0, 1), (1, 1), (0.5, 1), (0, -78), (0, 40)),
                  "Only the room's master can remove players", 24, MIDDLE_CENTER, "#FFF4C2", active=False),
            rows,
            button("CloseBtn", offset(0.5, 0, 240, 64, 0, 24), "BACK", "", "Close", GREY),
        ], PANEL_SOLID),
    ], "#05080FC8")
    window["children"][0]["children"][-1]["components"][2]["onClick"][0]["target"] = "."
    alert = panel("KickedAlert", at(0.5, 0.5, 720, 160), [
        label("Text", stretch(20, 20, 20, 20), "You were kicked", 40, MIDDLE_CENTER, WHITE, True)], RED,
        active=False)
    ui = canvas("Canvas", [window, alert], order=20)
    o = {"name": "KickOutWindow",
         "comment": "The kick-out list of a match and the kicked alert. Written by tools/make_menus.py.",
         "components": [{"type": "NetView", "viewID": 2},
                        {"type": "KickOutWindow", "window": "./Canvas/Window", "rowsContainer": "./Canvas/Window/Box/Rows",
                         "masterOnlyNote": "./Canvas/Window/Box/MasterOnly", "kickedAlert": "./Canvas/KickedAlert"}],
         "children": [ui]}
    return o


def kick_out_row():
    o = el("KickOutListRow", rect((0, 1), (0, 1), (0.5, 1), (0, 0), (100, 56)),
           [image(ROW), {"type": "LayoutElement", "preferredHeight": 56},
            {"type": "KickOutListRow", "indexLabel": "Index", "nameLabel": "Name", "button": "KickBtn"}],
           [label("Index", rect((0, 0), (0, 1), (0, 0.5), (12, 0), (50, 0)), "1", 26, MIDDLE_LEFT, "#FFF4C2", True),
            label("Name", rect((0, 0), (1, 1), (0, 0.5), (70, 0), (-250, 0)), "", 26, MIDDLE_LEFT, WHITE, True),
            button("KickBtn", rect((1, 0.5), (1, 0.5), (1, 0.5), (-8, 0), (160, 44)), "KICK", "", "", RED, 22)])
    # The row's component wires the button to its window at run time.
    o["children"][2]["components"][2] = {"type": "Button"}
    o["comment"] = "One player of the kick-out list. Written by tools/make_menus.py."
    return o


def resolve(obj, path):
    """Turns "./Child/Path" references into paths the loader resolves: from
    the scene's roots, or from a template's root."""
    for c in obj.get("components", []):
        for k, v in c.items():
            if isinstance(v, str) and v.startswith("./"):
                c[k] = (path + "/" if path else "") + v[2:]
    for child in obj.get("children", []):
        resolve(child, (path + "/" if path else "") + child["name"])


def write(path, doc):
    if "objects" in doc:
        for o in doc["objects"]:
            resolve(o, o["name"])
    else:
        resolve(doc, "")
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    write(os.path.join(SCENES, "Splash.json"), splash())
    write(os.path.join(SCENES, "MainMenu.json"), main_menu())
    write(os.path.join(TEMPLATES, "AvaibleRoomRow.json"), room_row())
    write(os.path.join(TEMPLATES, "MapItemButton.json"), map_button())
    write(os.path.join(TEMPLATES, "KickOutWindow.json"), kick_out_window())
    write(os.path.join(TEMPLATES, "KickOutListRow.json"), kick_out_row())
    write(os.path.join(TEMPLATES, "OtherGameButton.json"), other_game_button())
    write(os.path.join(TEMPLATES, "OnlineServices.json"), online_services())
    write(os.path.join(TEMPLATES, "ShopItemButton.json"), shop_item_button())


if __name__ == "__main__":
    main()
