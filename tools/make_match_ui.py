#!/usr/bin/env python3
"""Writes the interface of a match: the team choice, the counters at the top
of the screen, the killer window, the players list, the respawn flash, the
battle-royale waiting banner and the four result tables, each a template,
put together in the MatchCanvas template that every map carries (see
tools/match_objects.json), and the row templates the lists fill.

The canvas is laid out against 3000 x 1440 units matched by height, so it
is 1440 units high on every screen and as wide as the screen's shape makes
it: 2560 at 16:9, 3120 on a 19.5:9 phone. Everything sits inside the
middle 2400 units or hangs off a corner.

    tools/make_match_ui.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEMPLATES = os.path.join(ROOT, "content", "templates")

# Colours: the catalogue's team colours, a dark panel, a gold for the own
# rows and the headline, a green for going on.
TEAM_A = "#E8453C"
TEAM_B = "#3C78E8"
PANEL = "#141A26F2"
PANEL_LIGHT = "#222B3DF2"
ROW = "#FFFFFF14"
GOLD = "#FFC940"
OWN_ROW = "#FFC94059"
WHITE = "#FFFFFF"
GREY = "#A8B0C0"
GREEN = "#3CB371"
SLATE = "#46546E"
DIM = "#05080FC8"

# Text anchors.
UL, UC, UR, ML, MC, MR = 0, 1, 2, 3, 4, 5

STRETCH = dict(amin=(0, 0), amax=(1, 1), size=(0, 0))


def rect(amin=(0.5, 0.5), amax=None, pivot=None, pos=(0, 0), size=(100, 100)):
    amax = amax or amin
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "pivot": list(pivot or ((amin[0] + amax[0]) / 2, (amin[1] + amax[1]) / 2)),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def el(name, comps=(), children=(), active=True, **r):
    o = {"name": name, "components": [rect(**r)] + list(comps)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def image(color, raycast=False):
    c = {"type": "Image", "color": color}
    if not raycast:
        c["raycastTarget"] = False
    return c


def text_comp(s, size, color=WHITE, align=MC, bold=False):
    c = {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}
    if bold:
        c["bold"] = True
    return c


def label(name, s, font, color=WHITE, align=MC, bold=False, key=None, en=None, ru=None, active=True, **r):
    comps = [text_comp(s if key is None and en is None else (en or s), font, color, align, bold)]
    if key:
        comps.append({"type": "LocalizedLabel", "localizationKey": key, "saveMyFont": True})
    if en:
        comps.append({"type": "LocalizedLabel2", "englishText": en, "russianText": ru or en, "saveMyFont": True})
    return el(name, comps, active=active, **r)


def box(name, color, children=(), raycast=False, active=True, **r):
    return el(name, [image(color, raycast)], children, active=active, **r)


def button(name, caption, target, method, color, size=(520, 130), pos=(0, 0), amin=(0.5, 0), pivot=(0.5, 0),
           key=None, en=None, ru=None, font=52, active=True):
    comps = [{"type": "Image", "color": color},
             {"type": "Button", "onClick": [{"target": target, "method": method}]}]
    return el(name, comps, [label("Label", caption, font, WHITE, MC, True, key=key, en=en, ru=ru, **STRETCH)],
              active=active, amin=amin, pivot=pivot, pos=pos, size=size)


def column(name, spacing=8, active=True, **r):
    layout = {"type": "VerticalLayoutGroup", "spacing": spacing, "childControlWidth": True,
              "childControlHeight": True, "childForceExpandWidth": True, "childForceExpandHeight": False}
    return el(name, [layout], active=active, **r)


def cell(name, s, x0, x1, font, color=WHITE, align=ML, bold=False, key=None):
    return label(name, s, font, color, align, bold, key=key, amin=(x0, 0), amax=(x1, 1), size=(0, 0))


def write(name, doc):
    doc = dict(doc)
    doc["comment"] = doc.get("comment", "") + " Written by tools/make_match_ui.py."
    with open(os.path.join(TEMPLATES, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")


def holder(component, children, comment):
    """A stretched holder that stays active and carries the behaviour; what
    it shows sits in hidden children."""
    return {"comment": comment, "components": [rect(**STRETCH), component], "children": children}


# ---- rows ---------------------------------------------------------------------

def row(height, cells, comment, extra=()):
    fields = {"type": "PlayerRow", "background": ".", "highlightColor": OWN_ROW}
    kids = []
    for field, child in cells:
        if field:
            fields[field] = child["name"]
        kids.append(child)
    kids.extend(extra)
    return {"comment": comment,
            "components": [rect(size=(0, height)), image(ROW), {"type": "LayoutElement", "preferredHeight": height,
                                                                 "minHeight": height}, fields],
            "children": kids}


def rows():
    write("TeamJoiningPlayerRow", row(84, [
        ("nameLabel", cell("Name", "Player", 0.05, 0.75, 44)),
        ("killsLabel", cell("Kills", "0", 0.75, 0.95, 44, GREY, MR)),
    ], "A player in a team's list of the team choice."))
    write("PlayerDeathmatchListItem", row(60, [
        ("nameLabel", cell("Name", "Player", 0.05, 0.75, 36)),
        ("scoreLabel", cell("Score", "0", 0.75, 0.95, 36, GOLD, MR, True)),
    ], "A player in the live deathmatch list."))
    crown = {"name": "Crown", "rotation": [0, 0, 45], "active": False,
             "components": [rect(amin=(0.135, 0.5), size=(30, 30)), image(GOLD)]}
    write("PlayersRowItem", row(76, [
        ("idLabel", cell("Id", "#1", 0.02, 0.11, 40, GREY)),
        ("crownMarker", crown),
        # Wide enough in a team's half of the list for a bot's numbered name
        # and its mark on one line.
        ("nameLabel", cell("Name", "Player", 0.16, 0.66, 34)),
        ("roleLabel", cell("Role", "", 0.66, 0.76, 24, GOLD)),
        ("killsLabel", cell("Kills", "0", 0.76, 0.87, 42, WHITE, MC)),
        ("scoreLabel", cell("Score", "0", 0.87, 0.98, 42, GOLD, MC, True)),
    ], "A player in the players list: join number, crown, name, role, kills, score."))
    icon = el("Icon", [image(GREY)], amin=(0.03, 0.5), size=(44, 44))
    write("TeamPlayerRowFinal", row(76, [
        ("icon", icon),
        ("nameLabel", cell("Name", "Player", 0.07, 0.44, 42)),
        ("killsLabel", cell("Kills", "0", 0.44, 0.58, 42, WHITE, MC)),
        ("assistsLabel", cell("Assists", "0", 0.58, 0.72, 42, GREY, MC)),
        ("deathsLabel", cell("Deaths", "0", 0.72, 0.86, 42, GREY, MC)),
        ("scoreLabel", cell("Score", "0", 0.86, 0.99, 42, GOLD, MC, True)),
    ], "A player in a result table: name, kills, assists, deaths, score."))


def header_cells(x=(0.07, 0.44, 0.58, 0.72, 0.86, 0.99), font=34):
    keys = [("player_name", ML), ("frags", MC), ("kill_assists", MC), ("deaths", MC), ("score", MC)]
    return [cell(f"Head{i}", "", x[i], x[i + 1], font, GREY, align, True, key=k) for i, (k, align) in enumerate(keys)]


# ---- team choice ------------------------------------------------------------------

def team_card(team, color, tint, x):
    name = "Team" + team
    return box(name, tint, [
        box("Header", color, [label("Title", f"TEAM {team}", 60, WHITE, MC, True,
                                    en=f"TEAM {team}", ru=f"КОМАНДА {team}", **STRETCH)],
            amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), size=(0, 130)),
        column("Players", amin=(0, 0), amax=(1, 1), pivot=(0.5, 1), pos=(0, -160), size=(-60, -360)),
        button("Select", "Join", ".", "JoinToTeam_" + team, color, size=(560, 140), pos=(0, 40), key="join_btn"),
        box("Full", "#3A4255", [label("Label", "FULL", 52, GREY, MC, True, en="TEAM FULL", ru="МЕСТ НЕТ", **STRETCH)],
            amin=(0.5, 0), pivot=(0.5, 0), pos=(0, 40), size=(560, 140), active=False),
    ], amin=(0.5, 0.5), pos=(x, 10), size=(980, 900))


def team_selection():
    panel = box("Panel", DIM, [
        label("Title", "Join team", 84, WHITE, MC, True, key="join_team_lbl", amin=(0.5, 1), pivot=(0.5, 1),
              pos=(0, -50), size=(1800, 120)),
        team_card("A", TEAM_A, "#2B1719F2", -540),
        team_card("B", TEAM_B, "#16203AF2", 540),
        label("Countdown", "12", 96, GOLD, MC, True, amin=(0.5, 0), pivot=(0.5, 0), pos=(0, 40), size=(1200, 120)),
        label("Loading", "Loading...", 44, GREY, MC, False, key="loading", active=False, amin=(0.5, 0), pivot=(0.5, 0),
              pos=(0, 10), size=(800, 50)),
    ], raycast=True, active=False, **STRETCH)
    write("TeamSelectionPanel", holder({
        "type": "TeamSelectionPanel", "panel": "Panel",
        "teamAList": "Panel/TeamA/Players", "teamBList": "Panel/TeamB/Players",
        "teamASelectButton": "Panel/TeamA/Select", "teamBSelectButton": "Panel/TeamB/Select",
        "teamAFullMarker": "Panel/TeamA/Full", "teamBFullMarker": "Panel/TeamB/Full",
        "countdownLabel": "Panel/Countdown", "loadingMarker": "Panel/Loading"},
        [panel], "The team choice a match opens with."))


def waiting_banner():
    inner = box("Inner", PANEL, [
        label("Caption", "Waiting other players . . .", 48, WHITE, MC, True, key="waiting_other_players",
              amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -16), size=(1100, 70)),
        label("Current", "1", 64, GOLD, MR, True, amin=(0.5, 0), pivot=(1, 0), pos=(-30, 14), size=(300, 80)),
        label("Slash", "/", 64, GREY, MC, False, amin=(0.5, 0), pivot=(0.5, 0), pos=(0, 14), size=(60, 80)),
        label("Max", "1", 64, WHITE, ML, True, amin=(0.5, 0), pivot=(0, 0), pos=(30, 14), size=(300, 80)),
    ], amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -200), size=(1200, 190))
    write("BattleRoyaleWaitingPanel", holder({
        "type": "BattleRoyaleLobbyWaitingPanel", "maxPlayersLabel": "Inner/Max",
        "currentPlayersLabel": "Inner/Current", "innerPanel": "Inner"},
        [inner], "The battle-royale lobby banner: players here and the room size."))


# ---- the counters -------------------------------------------------------------------

def hud():
    kills = box("KillsBox", PANEL, [
        label("Caption", "Kills", 36, GREY, MC, True, key="frags", amin=(0, 1), amax=(1, 1), pivot=(0.5, 1),
              pos=(0, -8), size=(0, 50)),
        label("Value", "0", 84, GOLD, MC, True, amin=(0, 0), amax=(1, 0), pivot=(0.5, 0), pos=(0, 6), size=(0, 100)),
    ], amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(360, 160))
    live = column("LiveList", spacing=6, amin=(0, 1), pivot=(0, 1), pos=(40, -24), size=(620, 600))
    deathmatch = el("Deathmatch", [{"type": "DeathMatchPanel", "rowsContainer": "Deathmatch/LiveList"}], [kills, live],
                    **STRETCH)

    def team_box(team, color, x):
        return box("Team" + team, color, [
            label("Score", "0", 88, WHITE, MC, True, **STRETCH),
            box("Mine", GOLD, [label("Label", "YOU", 32, "#141A26", MC, True, en="YOU", ru="ТЫ", **STRETCH)],
                amin=(0.5, 0), pivot=(0.5, 1), pos=(0, -10), size=(150, 50), active=False),
        ], amin=(0.5, 1), pivot=(0.5, 1), pos=(x, -24), size=(300, 150))

    teams = el("TeamFight", [], [
        team_box("A", TEAM_A, -170), team_box("B", TEAM_B, 170),
        label("Colon", ":", 88, WHITE, MC, True, amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(40, 120)),
    ], active=False, **STRETCH)
    zombie = box("Zombie", PANEL, [
        label("Caption", "WAVE", 36, GREY, MC, True, en="WAVE", ru="ВОЛНА", amin=(0, 1), amax=(1, 1), pivot=(0.5, 1),
              pos=(0, -8), size=(0, 50)),
        label("Value", "1", 84, "#8FE36B", MC, True, amin=(0, 0), amax=(1, 0), pivot=(0.5, 0), pos=(0, 6),
              size=(0, 100)),
    ], active=False, amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -24), size=(360, 160))
    alive_caption = [label("Caption", "ALIVE", 36, GREY, MC, True, en="ALIVE", ru="ЖИВЫХ", amin=(0, 1), amax=(1, 1),
                           pivot=(0.5, 1), pos=(0, -8), size=(0, 50))]
    br_solo = box("BattleRoyale", PANEL, alive_caption, active=False, amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -24),
                  size=(360, 160))
    br_teams = box("BattleRoyaleTeams", PANEL, alive_caption, active=False, amin=(0.5, 1), pivot=(0.5, 1),
                   pos=(0, -24), size=(360, 160))
    alive = label("Alive", "0", 84, GOLD, MC, True, active=False, amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -78),
                  size=(360, 100))
    players = button("PlayersButton", "PLAYERS", ".", "ShowPlayersList", SLATE, size=(300, 100), pos=(-40, -24),
                     amin=(1, 1), pivot=(1, 1), en="PLAYERS", ru="ИГРОКИ", font=40)
    write("MatchHud", holder({
        "type": "FragsWidget", "deathmatchPanel": "Deathmatch", "teamFightPanel": "TeamFight",
        "zombiePanel": "Zombie", "battleRoyaleSoloPanel": "BattleRoyale",
        "battleRoyaleTeamsPanel": "BattleRoyaleTeams", "myFragsLabel": "Deathmatch/KillsBox/Value",
        "teamACountLabel": "TeamFight/TeamA/Score", "teamBCountLabel": "TeamFight/TeamB/Score",
        "teamAIcon": "TeamFight/TeamA", "teamBIcon": "TeamFight/TeamB",
        "teamAMarker": "TeamFight/TeamA/Mine", "teamBMarker": "TeamFight/TeamB/Mine",
        "waveLabel": "Zombie/Value", "aliveLabel": "Alive", "playersListButton": "PlayersButton"},
        [deathmatch, teams, zombie, br_solo, br_teams, alive, players],
        "The counters at the top of the match screen and the players-list button."))


# ---- windows --------------------------------------------------------------------------

def killer_window():
    name = label("KillerName", "Player", 80, GOLD, MC, True, amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -150),
                 size=(1100, 110))
    name["children"] = [label("Caption", "KILLED BY", 44, GREY, MC, True, en="KILLED BY", ru="ТЕБЯ УБИЛ",
                              amin=(0.5, 1), pivot=(0.5, 0), pos=(0, 0), size=(1100, 70))]
    # The seconds alone under the killer's name would read as a score: the
    # caption says what they count, and goes with them when they run out.
    counter = label("Counter", "3.0", 100, WHITE, MC, True, amin=(0.5, 0.5), pos=(0, -60), size=(600, 120))
    counter["children"] = [label("Caption", "RESPAWN IN", 40, GREY, MC, True, en="RESPAWN IN",
                                 ru="ВОЗРОЖДЕНИЕ ЧЕРЕЗ", amin=(0.5, 1), pivot=(0.5, 0), pos=(0, 0), size=(1100, 56))]
    window = box("Window", "#4A0A0A99", [
        box("Box", PANEL, [
            name,
            counter,
            button("Continue", "Continue", ".", "Continue", GREEN, size=(600, 140), pos=(0, 50),
                   key="continue"),
        ], amin=(0.5, 0.5), size=(1240, 660)),
    ], raycast=True, active=False, **STRETCH)
    write("KillerWindow", holder({
        "type": "MyKillerWindow", "window": "Window", "killerNameLabel": "Window/Box/KillerName",
        "counterLabel": "Window/Box/Counter", "continueButton": "Window/Box/Continue"},
        [window], "Shown when the local character dies: the killer and the countdown to continue."))


def players_list():
    def heads(font=34):
        return [cell("Id", "#", 0.02, 0.11, font, GREY, ML, True),
                cell("Name", "", 0.16, 0.66, font, GREY, ML, True, key="player_name"),
                cell("Kills", "", 0.76, 0.87, font, GREY, MC, True, key="frags"),
                cell("Score", "", 0.87, 0.98, font, GREY, MC, True, key="score")]
    all_view = el("All", [], [
        el("Header", [], heads(), amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), size=(0, 60)),
        column("Rows", amin=(0, 0), amax=(1, 1), pivot=(0.5, 1), pos=(0, -70), size=(0, -70)),
    ], amin=(0, 0), amax=(1, 1), pivot=(0.5, 1), pos=(0, -170), size=(-80, -210))

    def side(team, color, x0, x1):
        return el("Team" + team, [], [
            box("Header", color, [label("Title", f"TEAM {team}", 48, WHITE, MC, True, en=f"TEAM {team}",
                                        ru=f"КОМАНДА {team}", **STRETCH)],
                amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), size=(0, 80)),
            # Each half names its columns too.
            el("Columns", [], heads(28), amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), pos=(0, -84), size=(0, 50)),
            column("Rows", amin=(0, 0), amax=(1, 1), pivot=(0.5, 1), pos=(0, -140), size=(0, -140)),
        ], amin=(x0, 0), amax=(x1, 1), size=(0, 0))

    teams_view = el("Teams", [], [side("A", TEAM_A, 0, 0.49), side("B", TEAM_B, 0.51, 1)], active=False,
                    amin=(0, 0), amax=(1, 1), pivot=(0.5, 1), pos=(0, -170), size=(-80, -210))
    window = box("Window", DIM, [
        box("Box", PANEL, [
            label("Title", "PLAYERS", 72, WHITE, MC, True, en="PLAYERS", ru="ИГРОКИ", amin=(0.5, 1), pivot=(0.5, 1),
                  pos=(0, -30), size=(1200, 100)),
            button("Close", "Back", ".", "Close", SLATE, size=(300, 100), pos=(-30, -30), amin=(1, 1),
                   pivot=(1, 1), key="back", font=44),
            all_view, teams_view,
        ], amin=(0.5, 0.5), size=(2200, 1240)),
    ], raycast=True, active=False, **STRETCH)
    write("PlayersList", holder({
        "type": "PlayersListWidget", "window": "Window", "allView": "Window/Box/All",
        "teamsView": "Window/Box/Teams", "allContainer": "Window/Box/All/Rows",
        "teamAContainer": "Window/Box/Teams/TeamA/Rows", "teamBContainer": "Window/Box/Teams/TeamB/Rows"},
        [window], "Every player of the match with join number, role, kills and score."))


def respawn_fade():
    return {"comment": "The white flash when the local character comes back. Written by tools/make_match_ui.py.",
            "active": False,
            "components": [rect(**STRETCH), image("#FFFFFF00"), {"type": "RespawnFadePanel"}]}


# ---- result tables ----------------------------------------------------------------------

def reward_line(y=200):
    return el("Reward", [], [
        label("Caption", "Reward", 48, GREY, MR, True, key="reward", amin=(0.5, 0.5), pivot=(1, 0.5), pos=(-330, 0),
              size=(500, 80)),
        label("Exp", "0", 64, GOLD, MR, True, amin=(0.5, 0.5), pivot=(1, 0.5), pos=(-110, 0), size=(200, 80)),
        label("ExpCaption", "exp", 44, WHITE, ML, False, key="exp", amin=(0.5, 0.5), pivot=(0, 0.5), pos=(-95, 0),
              size=(200, 80)),
        label("Coins", "0", 64, GOLD, MR, True, amin=(0.5, 0.5), pivot=(1, 0.5), pos=(240, 0), size=(200, 80)),
        label("CoinsCaption", "coins", 44, WHITE, ML, False, key="coins", amin=(0.5, 0.5), pivot=(0, 0.5),
              pos=(255, 0), size=(260, 80)),
    ], amin=(0, 0), amax=(1, 0), pivot=(0.5, 0), pos=(0, y), size=(0, 90))


def table_buttons(up="."):
    return [button("Menu", "Menu", up, "OnClickMenu", SLATE, size=(460, 130), pos=(-280, 40), key="menu"),
            button("PlayAgain", "Continue", up, "OnClickPlayAgain", GREEN, size=(460, 130), pos=(280, 40),
                   key="continue")]


def lock_panel():
    return box("Lock", "#00000001", raycast=True, active=False, **STRETCH)


def table_fields(kind, extra):
    f = {"type": kind, "table": "Table", "lockPanel": "Lock", "totalExpLabel": "Table/Box/Reward/Exp",
         "totalCoinsLabel": "Table/Box/Reward/Coins"}
    f.update(extra)
    return f


def final_table():
    box_ = box("Box", PANEL, [
        label("Title", "Raund completed", 84, GOLD, MC, True, key="raund_completed", amin=(0.5, 1), pivot=(0.5, 1),
              pos=(0, -30), size=(1800, 110)),
        el("Header", [], header_cells(), amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), pos=(0, -160),
           size=(-100, 60)),
        column("Rows", amin=(0, 0), amax=(1, 1), pivot=(0.5, 1), pos=(0, -230), size=(-100, -560)),
        reward_line(),
    ] + table_buttons(), amin=(0.5, 0.5), size=(2200, 1260))
    table = box("Table", DIM, [box_], raycast=True, active=False, **STRETCH)
    write("FinalTable", holder(table_fields("FinalTable", {"rowsContainer": "Table/Box/Rows"}),
                               [table, lock_panel()], "The deathmatch result table."))


def win_labels():
    return [label("Win", "VICTORY!", 96, GOLD, MC, True, en="VICTORY!", ru="ПОБЕДА!", active=False,
                  amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -26), size=(1600, 120)),
            label("Defeat", "DEFEAT", 96, "#FF6B5E", MC, True, en="DEFEAT", ru="ПОРАЖЕНИЕ", active=False,
                  amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -26), size=(1600, 120))]


def team_fight_table():
    def side(team, color, x0, x1):
        return el("Team" + team, [], [
            box("Header", color, [
                label("Title", f"TEAM {team}", 48, WHITE, ML, True, en=f"TEAM {team}", ru=f"КОМАНДА {team}",
                      amin=(0, 0), amax=(0.7, 1), pos=(30, 0), size=(-30, 0)),
                label("Score", "0", 72, WHITE, MR, True, amin=(0.6, 0), amax=(1, 1), pos=(-30, 0), size=(-30, 0)),
            ], amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), size=(0, 100)),
            el("Header2", [], header_cells(font=28), amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), pos=(0, -104),
               size=(0, 50)),
            column("Rows", amin=(0, 0), amax=(1, 1), pivot=(0.5, 1), pos=(0, -160), size=(0, -160)),
        ], amin=(x0, 0), amax=(x1, 1), size=(0, 0))

    box_ = box("Box", PANEL, win_labels() + [
        el("Teams", [], [side("A", TEAM_A, 0, 0.49), side("B", TEAM_B, 0.51, 1)],
           amin=(0, 0), amax=(1, 1), pivot=(0.5, 1), pos=(0, -170), size=(-80, -520)),
        reward_line(),
    ] + table_buttons(), amin=(0.5, 0.5), size=(2400, 1300))
    table = box("Table", DIM, [box_], raycast=True, active=False, **STRETCH)
    write("TeamFightFinalTable", holder(table_fields("TeamFightFinalTable", {
        "teamAList": "Table/Box/Teams/TeamA/Rows", "teamBList": "Table/Box/Teams/TeamB/Rows",
        "teamAScoreLabel": "Table/Box/Teams/TeamA/Header/Score",
        "teamBScoreLabel": "Table/Box/Teams/TeamB/Header/Score",
        "winLabel": "Table/Box/Win", "defeatLabel": "Table/Box/Defeat"}),
        [table, lock_panel()], "The team-fight result table."))


def capture_flag_table():
    def score(name, caption_en, caption_ru, color, x):
        return box(name, color, [
            label("Caption", caption_en, 40, WHITE, MC, True, en=caption_en, ru=caption_ru, amin=(0, 1), amax=(1, 1),
                  pivot=(0.5, 1), pos=(0, -14), size=(0, 60)),
            label("Score", "0", 120, WHITE, MC, True, amin=(0, 0), amax=(1, 0), pivot=(0.5, 0), pos=(0, 20),
                  size=(0, 150)),
        ], amin=(0.5, 0.5), pos=(x, 90), size=(460, 280))

    box_ = box("Box", PANEL, win_labels() + [
        score("Mine", "YOUR TEAM", "ТВОЯ КОМАНДА", TEAM_A, -280),
        score("Other", "ENEMY", "СОПЕРНИК", TEAM_B, 280),
        reward_line(),
    ] + table_buttons(), amin=(0.5, 0.5), size=(1700, 1000))
    table = box("Table", DIM, [box_], raycast=True, active=False, **STRETCH)
    write("CaptureFlagFinalTable", holder(table_fields("CaptureFlagFinalTable", {
        "myTeamScoreLabel": "Table/Box/Mine/Score", "otherTeamScoreLabel": "Table/Box/Other/Score",
        "winLabel": "Table/Box/Win", "defeatLabel": "Table/Box/Defeat"}),
        [table, lock_panel()], "The capture-the-flag result table."))


def battle_royale_table():
    box_ = box("Box", PANEL, [
        label("Caption", "WINNER", 52, GREY, MC, True, en="WINNER", ru="ПОБЕДИТЕЛЬ", amin=(0.5, 1), pivot=(0.5, 1),
              pos=(0, -50), size=(1200, 80)),
        label("Winner", "", 100, GOLD, MC, True, amin=(0.5, 0.5), pos=(0, -40), size=(1300, 160)),
    ], amin=(0.5, 0.5), size=(1400, 560))
    table = box("Table", DIM, [box_], raycast=True, active=False, **STRETCH)
    write("BattleRoyalePvPFinalTable", holder({
        "type": "BattleRoyalePvPFinalTable", "table": "Table", "winnerLabel": "Table/Box/Winner"},
        [table], "The battle-royale result: the last one standing."))


def zombie_table():
    def score(name, caption_en, caption_ru, color, x):
        return box(name, color, [
            label("Caption", caption_en, 40, WHITE, MC, True, en=caption_en, ru=caption_ru, amin=(0, 1), amax=(1, 1),
                  pivot=(0.5, 1), pos=(0, -14), size=(0, 60)),
            label("Score", "0", 120, WHITE, MC, True, amin=(0, 0), amax=(1, 0), pivot=(0.5, 0), pos=(0, 20),
                  size=(0, 150)),
        ], amin=(0.5, 0.5), pos=(x, 60), size=(420, 280))

    box_ = box("Box", PANEL, [
        label("Survived", "YOU SURVIVED!", 96, GOLD, MC, True, en="YOU SURVIVED!", ru="ВЫ ВЫЖИЛИ!", active=False,
              amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -26), size=(1600, 120)),
        label("Fallen", "EVERYONE IS DOWN", 96, "#FF6B5E", MC, True, en="EVERYONE IS DOWN", ru="ВСЕ ПАЛИ",
              active=False, amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -26), size=(1600, 120)),
        label("NewBest", "NEW BEST!", 48, GOLD, MC, True, en="NEW BEST!", ru="НОВЫЙ РЕКОРД!", active=False,
              amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -150), size=(1000, 64)),
        score("Wave", "WAVE", "ВОЛНА", SLATE, -460),
        score("Kills", "ZOMBIES KILLED", "УБИТО ЗОМБИ", "#4E7A3A", 0),
        score("Best", "BEST", "РЕКОРД", "#7A5A1E", 460),
        reward_line(),
    ] + table_buttons(), amin=(0.5, 0.5), size=(1700, 1000))
    table = box("Table", DIM, [box_], raycast=True, active=False, **STRETCH)
    write("ZombieFinalTable", holder(table_fields("ZombieSurvivalFinalTable", {
        "scoreLabel": "Table/Box/Kills/Score", "bestScoreLabel": "Table/Box/Best/Score",
        "waveLabel": "Table/Box/Wave/Score", "survivedLabel": "Table/Box/Survived", "fallenLabel": "Table/Box/Fallen",
        "newBestLabel": "Table/Box/NewBest"}),
        [table, lock_panel()], "The end of a zombie-survival run: the wave reached, the kills, the best score."))


# ---- the game window ----------------------------------------------------------------------

CLEAR = "#00000000"
KEY = "#FFFFFF26"


def trigger(down, up=None, target="."):
    c = {"type": "EventTrigger", "pointerDown": [{"target": target, "method": down}]}
    if up:
        c["pointerUp"] = [{"target": target, "method": up}]
    return c


def round_button(name, caption, method, color, pos, size=(210, 210), amin=(1, 0), font=44, active=True, en=None,
                 ru=None):
    return button(name, caption, ".", method, color, size=size, pos=pos, amin=amin, pivot=(0.5, 0.5), font=font,
                  active=active, en=en, ru=ru)


def car_panel():
    """The car's touch controls: steering arrows on the left, gas and brake
    on the right, the mounted gun's fire button above them (shown when the
    car has a gun) and the way out. They hold while pressed."""
    def hold(name, caption, down, up, color, amin, pos, size=(250, 250), active=True):
        return el(name, [{"type": "Image", "color": color}, trigger(down, up)],
                  [label("Label", caption, 56, WHITE, MC, True, **STRETCH)],
                  amin=amin, pivot=(0.5, 0.5), pos=pos, size=size, active=active)
    return el("CarControls", [], [
        hold("Left", "<", "OnLeftDown", "OnLeftUp", "#FFFFFF40", (0, 0), (230, 230)),
        hold("Right", ">", "OnRightDown", "OnRightUp", "#FFFFFF40", (0, 0), (540, 230)),
        hold("Gas", "GAS", "OnAccelDown", "OnAccelUp", "#3CB371CC", (1, 0), (-500, 230)),
        hold("Brake", "BRAKE", "OnBrakeDown", "OnBrakeUp", "#E8453CCC", (1, 0), (-800, 230)),
        hold("Shoot", "FIRE", "CarShootBtnDown", "CarShootBtnUp", "#E8453CCC", (1, 0), (-500, 540), active=False),
        round_button("Leave", "OUT", "LeaveCarBtnClick", SLATE, (-200, 200), en="OUT", ru="ВЫЙТИ"),
    ], active=False, **STRETCH)


def vehicle_stick(panel):
    """A floating stick over the left of a vehicle's panel, like the
    on-foot one: it flies, steers or rides while a finger holds it."""
    root = f"MainUI/{panel}/JoystickArea"
    return el("JoystickArea", [image(CLEAR, raycast=True), {"type": "JoystickController",
                                                          "joystickRect": f"{root}/Stick",
                                                          "joystickPoint": f"{root}/Knob"}], [
        box("Stick", "#FFFFFF30", amin=(0, 0), size=(300, 300), active=False),
        box("Knob", "#FFFFFF80", amin=(0, 0), size=(130, 130)),
    ], amin=(0, 0), amax=(0.45, 0.7), size=(0, 0))


def flight_panel(name, prefix, up, down, shoot=None):
    """A flying machine's touch controls: the stick, lift buttons, a fire
    button for a mounted gun and the way out."""
    def hold(name, caption, down, up, color, pos, active=True):
        return el(name, [{"type": "Image", "color": color}, trigger(down, up)],
                  [label("Label", caption, 56, WHITE, MC, True, **STRETCH)],
                  amin=(1, 0), pivot=(0.5, 0.5), pos=pos, size=(250, 250), active=active)
    parts = [vehicle_stick(name),
             hold("Up", "UP", f"{prefix}{up}Down", f"{prefix}{up}Up", "#3CB371CC", (-500, 540)),
             hold("Down", "DOWN", f"{prefix}{down}Down", f"{prefix}{down}Up", "#E8453CCC", (-500, 230))]
    if shoot:
        parts.append(hold("Shoot", "FIRE", f"{shoot}Down", f"{shoot}Up", "#E8453CCC", (-800, 230), active=False))
    parts.append(round_button("Leave", "OUT", "LeaveCarBtnClick", SLATE, (-200, 200), en="OUT", ru="ВЫЙТИ"))
    return el(name, [], parts, active=False, **STRETCH)


def heli_panel():
    """The helicopter's stick, lift buttons and the way out."""
    return flight_panel("HeliControls", "OnEngine", "UpBtn", "DownBtn", shoot="HeliShootBtn")


def plane_panel():
    """The plane's stick (bank, throttle), nose up and down, the way out."""
    return flight_panel("PlaneControls", "Plane", "UpBtn", "DownBtn", shoot="PlaneShootBtn")


def horse_panel():
    """The horse's stick and the way out."""
    return el("HorseControls", [], [
        vehicle_stick("HorseControls"),
        round_button("Leave", "OUT", "LeaveCarBtnClick", SLATE, (-200, 200), en="OUT", ru="ВЫЙТИ"),
    ], active=False, **STRETCH)


def controls():
    """The on-foot controls: the look area over the right side, the floating
    stick on the left, and the buttons on top of both."""
    stick = el("JoystickArea", [image(CLEAR, raycast=True), {"type": "JoystickController",
                                                           "joystickRect": "MainUI/PlayerControls/JoystickArea/Stick",
                                                           "joystickPoint": "MainUI/PlayerControls/JoystickArea/Knob"}], [
        box("Stick", "#FFFFFF30", amin=(0, 0), size=(300, 300), active=False),
        box("Knob", "#FFFFFF80", amin=(0, 0), size=(130, 130)),
    ], amin=(0, 0), amax=(0.45, 0.7), size=(0, 0))
    look = el("LookArea", [image(CLEAR, raycast=True),
                           trigger("GeneralListenerAreaTouchDown", "GeneralListenerAreaTouchUp")],
              amin=(0.45, 0), amax=(1, 0.82), size=(0, 0))
    fire = el("Fire", [{"type": "Image", "color": "#E8453CCC"}, trigger("ShootBtnDown", "ShootBtnUp")],
              [label("Label", "FIRE", 52, WHITE, MC, True, en="FIRE", ru="ОГОНЬ", **STRETCH)],
              amin=(1, 0), pivot=(0.5, 0.5), pos=(-330, 420), size=(260, 260))
    # Weapons that fire on release (the grenade launcher) charge on this one,
    # shown in place of FIRE while such a weapon is in hand.
    charge = el("FireCharge", [{"type": "Image", "color": "#D9822BCC"},
                               {"type": "LongTapButton", "PeriodTime": 1.2,
                                "radialDisplay": "MainUI/PlayerControls/FireCharge/Fill"}],
                [el("Fill", [{"type": "Image", "color": "#FFFFFF55", "imageType": 1, "fillMethod": 2,
                              "fillAmount": 0, "raycastTarget": False}], **STRETCH),
                 label("Label", "HOLD", 48, WHITE, MC, True, en="HOLD", ru="ДЕРЖИ", **STRETCH)],
                active=False, amin=(1, 0), pivot=(0.5, 0.5), pos=(-330, 420), size=(260, 260))
    jump = el("Jump", [{"type": "Image", "color": "#3CB371CC"}, trigger("OnJumpBtn", "OnJumpBtnUp")],
              [label("Label", "JUMP", 48, WHITE, MC, True, en="JUMP", ru="ПРЫЖОК", **STRETCH)],
              amin=(1, 0), pivot=(0.5, 0.5), pos=(-150, 170), size=(220, 220))
    ammo = box("AmmoRow", PANEL, [label("Value", "0", 56, GOLD, MC, True, **STRETCH)],
               amin=(1, 0), pivot=(0.5, 0.5), pos=(-370, 600), size=(200, 80))

    def grenade_row(name, caption, y):
        # Wide enough for the longest caption on one line.
        return box(name, PANEL, [label("Caption", caption, 30, GREY, ML, True, amin=(0, 0), amax=(0.7, 1),
                                       pos=(14, 0), size=(-14, 0)),
                                 label("Value", "0", 40, WHITE, MR, True, amin=(0.7, 0), amax=(1, 1), pos=(-14, 0),
                                       size=(-14, 0))],
                   active=False, amin=(1, 0), pivot=(1, 0.5), pos=(-40, y), size=(290, 64))

    return el("PlayerControls", [], [
        look, stick, fire, charge, jump, ammo,
        round_button("Grenade", "GREN", "GrenadeThrowBtnClick", SLATE, (-570, 170), size=(170, 170), font=36),
        round_button("Reload", "R", "ReloadBtnClick", SLATE, (-580, 380), size=(150, 150), font=52),
        round_button("Sniper", "AIM", "EnterSniperModeBtnClick", SLATE, (-560, 580), size=(150, 150), font=40,
                     active=False),
        round_button("CameraMode", "VIEW", "ChangeCameraType", SLATE, (-120, 760), size=(160, 120), font=36),
        round_button("Jetpack", "JET", "OnJetpackBtnTap", "#D9822B", (-120, 420), size=(150, 150), font=40,
                     active=False),
        round_button("GetInCar", "GET IN", "EnterCarBtnClick", GREEN, (-330, 760), size=(220, 120), font=36,
                     active=False),
        round_button("Use", "USE", "OnUseButtonClick", GREEN, (-560, 760), size=(180, 120), font=40, active=False),
        round_button("Inspect", "INSPECT", "OnInspectWeaponButtonClick", SLATE, (-780, 760), size=(200, 100),
                     font=30, active=False),
        round_button("Inventory", "ITEMS", "OnInventoryBtn", SLATE, (-790, 170), size=(170, 130), font=34,
                     active=False),
        round_button("NextWeapon", ">>", "OnNextWeapon", SLATE, (-150, 615), size=(150, 110), font=44),
        # Above the row of GET IN and VIEW, below the buttons of the top bar.
        grenade_row("Grenades", "GRENADE", 1120),
        grenade_row("Smokes", "SMOKE", 1050),
        grenade_row("Molotovs", "FIRE", 980),
    ], **STRETCH)


def aim():
    cross = box("Crosshair", WHITE, [box("Vertical", WHITE, size=(6, 56))], size=(56, 6))
    return el("Aim", [], [box("AimSprite", "#CCCCCCAB", size=(16, 16)), cross], size=(80, 80))


def top_right():
    clock = box("Clock", PANEL, [label("Time", "00:00", 60, WHITE, MC, True, **STRETCH)],
                amin=(1, 1), pivot=(1, 1), pos=(-370, -24), size=(260, 100))
    pause = button("PauseButton", "II", ".", "OnPause", SLATE, size=(140, 100), pos=(-40, -140), amin=(1, 1),
                   pivot=(1, 1), font=48)
    chat = button("ChatButton", "CHAT", ".", "OnWriteChatMeesgeBtn", SLATE, size=(180, 100), pos=(-200, -140),
                  amin=(1, 1), pivot=(1, 1), font=36, en="CHAT", ru="ЧАТ")
    return [clock, pause, chat]


def chat_lines():
    rows = []
    for i in range(5):
        rows.append(box(f"Line{i}", "#00000066", [label("Text", "", 34, WHITE, ML, False, amin=(0, 0), amax=(1, 1),
                                                        pos=(16, 0), size=(-32, 0))],
                        active=False, amin=(0, 1), pivot=(0, 1), pos=(0, -i * 52), size=(1000, 48)))
    return el("ChatLines", [], rows, amin=(0, 1), pivot=(0, 1), pos=(40, -650), size=(1000, 260))


def chat_input():
    """The desktop's chat line: T or CHAT opens it, Return sends, Esc closes."""
    field = {"type": "InputField", "textComponent": "MainUI/ChatInput/Text",
             "placeholder": "MainUI/ChatInput/Placeholder"}
    return el("ChatInput", [{"type": "Image", "color": "#FFFFFFE6"}, field], [
        label("Placeholder", "Enter your message", 34, "#00000073", ML, False, amin=(0, 0), amax=(1, 1), pos=(16, 0),
              size=(-32, 0)),
        label("Text", "", 34, "#000000", ML, False, amin=(0, 0), amax=(1, 1), pos=(16, 0), size=(-32, 0)),
    ], active=False, amin=(0, 1), pivot=(0, 1), pos=(40, -920), size=(1000, 64))


def pause_panel():
    box_ = box("Box", PANEL, [
        label("Title", "PAUSE", 84, GOLD, MC, True, en="PAUSE", ru="ПАУЗА", amin=(0.5, 1), pivot=(0.5, 1),
              pos=(0, -30), size=(1200, 110)),
        label("ControlsTitle", "Keyboard and mouse", 40, GREY, ML, True, en="Keyboard and mouse",
              ru="Клавиатура и мышь", amin=(0, 1), pivot=(0, 1), pos=(80, -160), size=(1200, 60)),
        label("Bindings", "", 32, WHITE, UL, False, amin=(0, 1), pivot=(0, 1), pos=(80, -230), size=(800, 800)),
        label("GamepadTitle", "Gamepad", 40, GREY, ML, True, en="Gamepad", ru="Геймпад", amin=(0, 1), pivot=(0, 1),
              pos=(920, -160), size=(700, 60)),
        label("GamepadBindings", "", 30, WHITE, UL, False, amin=(0, 1), pivot=(0, 1), pos=(920, -230),
              size=(720, 800)),
        button("Resume", "Continue", ".", "OnPauseExit", GREEN, size=(460, 130), pos=(280, 40), key="continue"),
        button("Menu", "Menu", ".", "OnMenuButtonClick", SLATE, size=(460, 130), pos=(-280, 40), key="menu"),
        button("Players", "PLAYERS", ".", "ShowKickOutWindow", SLATE, size=(360, 110), pos=(-40, -30),
               amin=(1, 1), pivot=(1, 1), en="PLAYERS", ru="ИГРОКИ", font=40),
    ], amin=(0.5, 0.5), size=(1700, 1240))
    return box("PausePanel", DIM, [box_], raycast=True, active=False, **STRETCH)


def game_window_parts():
    connection = box("ConnectionPanel", DIM, [label("Log", "Connecting...", 44, WHITE, MC, False, **STRETCH)],
                     raycast=True, active=False, **STRETCH)
    sniper = box("SniperAim", "#00000040", [], active=False, **STRETCH)
    message = label("Message", "", 52, GOLD, MC, True, amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -420),
                    size=(1800, 80))
    inventory = box("Inventory", PANEL, [label("Title", "ITEMS", 60, WHITE, MC, True, en="ITEMS", ru="ПРЕДМЕТЫ",
                                               amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -20), size=(600, 80))],
                    raycast=True, active=False, amin=(0.5, 0.5), size=(1400, 800))
    survival = box("SurvivalEnd", DIM, [label("Title", "GAME OVER", 96, GOLD, MC, True, en="GAME OVER",
                                              ru="ИГРА ОКОНЧЕНА", **STRETCH)], active=False, **STRETCH)
    return [sniper, aim(), controls(), car_panel(), heli_panel(), plane_panel(), horse_panel()] + top_right() + [
        chat_lines(), chat_input(), message, inventory, survival, connection]


GAME_WINDOW_FIELDS = {
    "TopInfoPanel": "MainUI/MatchHud",
    "PlayerControlsPanel": "MainUI/PlayerControls",
    "CarControlsPanel": "MainUI/CarControls",
    "HeliControlsPanel": "MainUI/HeliControls",
    "PlaneControlsPanel": "MainUI/PlaneControls",
    "HorseControlsPanel": "MainUI/HorseControls",
    "PausePanel": "PausePanel",
    "connectionPanel": "MainUI/ConnectionPanel",
    "connectionLog": "MainUI/ConnectionPanel/Log",
    "survivalEndPanel": "MainUI/SurvivalEnd",
    "sniperAimPanel": "MainUI/SniperAim",
    "ChatWidget": "MainUI/ChatLines",
    "chatInput": "MainUI/ChatInput",
    "playersList": "PlayersList",
    "ammoCount": "MainUI/PlayerControls/AmmoRow/Value",
    "grenadesCount": "MainUI/PlayerControls/Grenades/Value",
    "smokeGrenadesCount": "MainUI/PlayerControls/Smokes/Value",
    "molotovGrenadesCount": "MainUI/PlayerControls/Molotovs/Value",
    "timelLabel": "MainUI/Clock/Time",
    "messageLabel": "MainUI/Message",
    "bindingsLabel": "PausePanel/Box/Bindings",
    "gamepadBindingsLabel": "PausePanel/Box/GamepadBindings",
    "chatLines": [f"MainUI/ChatLines/Line{i}/Text" for i in range(5)],
    "AimSprite": "MainUI/Aim/AimSprite",
    "crosshair": "MainUI/Aim/Crosshair",
    "getInCarButton": "MainUI/PlayerControls/GetInCar",
    "useButton": "MainUI/PlayerControls/Use",
    "inspectWeaponButton": "MainUI/PlayerControls/Inspect",
    "cameraModeBtn": "MainUI/PlayerControls/CameraMode",
    "jetpackBtn": "MainUI/PlayerControls/Jetpack",
    "sniperModeBtn": "MainUI/PlayerControls/Sniper",
    "inventoryButton": "MainUI/PlayerControls/Inventory",
    "inventaryWidget": "MainUI/Inventory",
    "gameInputController": ".",
}


# ---- overlays over the world ------------------------------------------------------------------

HIT_RED = "#FF3B30"
HP_GREEN = "#1AE600"


def rotated(o, degrees):
    o["rotation"] = [0, 0, degrees]
    return o


def player_label():
    """A name over a health line that slides left inside its row as health
    drops; placed by its bottom centre at the followed point's screen
    position, so it is anchored to the canvas's lower left corner."""
    row = el("Row", [image("#000000A0"), {"type": "RectMask"}], [
        box("Line", HP_GREEN, amin=(0, 0.5), pivot=(0, 0.5), size=(260, 16)),
    ], amin=(0.5, 0), pivot=(0.5, 0), pos=(0, 0), size=(260, 16))
    outline = [label(f"Outline{i}", "Player", 40, "#000000C0", MC, True, amin=(0.5, 0), pivot=(0.5, 0),
                     pos=(dx, 22 + dy), size=(520, 56))
               for i, (dx, dy) in enumerate(((-3, 0), (3, 0), (0, -3), (0, 3)))]
    name = label("Name", "Player", 40, WHITE, MC, True, amin=(0.5, 0), pivot=(0.5, 0), pos=(0, 22),
                 size=(520, 56))
    write("PlayerUIHUD", {"comment": "The name and health label over another player or an occupied vehicle.",
                          "components": [rect(amin=(0, 0), pivot=(0.5, 0), size=(520, 80)),
                                         {"type": "PlayerUIHUD", "playerName": "Name", "hpLine": "Row/Line"}],
                          "children": outline + [name, row]})


DAMAGE = "#FF6A2B"


def damage_text():
    """The number over a dark outline (four offset copies), so it reads on
    sand and on sky alike."""
    outline = [label(f"Outline{i}", "0", 96, "#000000D0", MC, True, amin=(0.5, 0.5), pos=(dx, dy), size=(360, 130))
               for i, (dx, dy) in enumerate(((-4, 0), (4, 0), (0, -4), (0, 4)))]
    value = label("Value", "0", 96, DAMAGE, MC, True, amin=(0.5, 0.5), size=(360, 130))
    write("DamageText", {"comment": "A damage number that floats up from a hit of ours; the HUD manager pools it.",
                         "components": [rect(amin=(0, 0), pivot=(0.5, 0.5), size=(360, 130)), {"type": "CanvasGroup",
                                                                             "blocksRaycasts": False}],
                         "children": outline + [value]})


def hit_arrow(radius=260):
    """A chevron on a ring around the screen centre; the arrow object turns
    about the centre, so its up is where the chevron points."""
    arms = [rotated(box("Left", HIT_RED, amin=(0.5, 0.5), pos=(-30, radius), size=(104, 26)), 45),
            rotated(box("Right", HIT_RED, amin=(0.5, 0.5), pos=(30, radius), size=(104, 26)), -45),
            rotated(box("Tip", HIT_RED, amin=(0.5, 0.5), pos=(0, radius + 34), size=(30, 30)), 45)]
    write("HitArrow", {"comment": "An arrow around the screen centre pointing at whoever hurt us.",
                       "components": [rect(size=(10, 10)), {"type": "CanvasGroup", "blocksRaycasts": False}],
                       "children": arms})


def hip_points():
    back = box("Back", "#0A0E16E6", amin=(0, 0.5), pivot=(0, 0.5), pos=(110, 0), size=(470, 44))
    bar = box("Line", HP_GREEN, amin=(0, 0.5), pivot=(0, 0.5), pos=(110, 0), size=(470, 44))
    widget = {"type": "HipPointsWidget", "darkBack": "HipPoints/Back", "line": "HipPoints/Line",
              "valueLabel": "HipPoints/Value"}
    return el("HipPoints", [image(PANEL), widget], [
        label("Caption", "HP", 44, GREY, ML, True, amin=(0, 0), amax=(0, 1), pivot=(0, 0.5), pos=(24, 0),
              size=(90, 0)),
        back, bar,
        label("Value", "70", 40, WHITE, MC, True, amin=(0, 0.5), pivot=(0, 0.5), pos=(110, 0), size=(470, 44)),
    ], amin=(0.5, 0), pivot=(0.5, 0), pos=(0, 24), size=(610, 80))


def hud_overlays():
    flash = {"name": "DamageFlash", "active": False,
             "components": [rect(**STRETCH), image("#FFFFFF00"), {"type": "CanvasGroup", "alpha": 0.35,
                                                                   "blocksRaycasts": False}]}
    ring = el("DamageFX", [{"type": "DamageFXWidget", "fxPrefab": "HitArrow", "rangeDmgFXImg": "DamageFlash"}],
              size=(10, 10))
    write("HudOverlays", holder({
        "type": "HUDManager", "hudPrefab": "PlayerUIHUD", "textDmgPrefab": "DamageText", "dmgTextColor": DAMAGE},
        [flash, ring, hip_points()],
        "What floats over the world: name labels, damage numbers, hit arrows and the flash, and our health bar."))


def world_plates():
    """Name and health plates that stand in the world on a canvas of their
    own (100 units to a metre): one for a vehicle, one for a character."""
    def plate(name, comp, children, comment):
        write(name, {"comment": comment,
                     "scale": [0.01, 0.01, 0.01],
                     "components": [rect(size=(240, 60)), {"type": "Canvas", "renderMode": 2}, comp],
                     "children": children})

    frame = el("Frame", [image("#000000A0"), {"type": "RectMask"}], [
        box("Bar", HP_GREEN, amin=(0, 0.5), pivot=(0, 0.5), size=(220, 14)),
    ], amin=(0.5, 0), pivot=(0.5, 0), size=(220, 14))
    plate("VehicleHealthBar", {"type": "HUDInfo", "item_name": "Name", "armorCountImage": "Frame/Bar"},
          [label("Name", "", 28, WHITE, MC, True, amin=(0.5, 0), pivot=(0.5, 0), pos=(0, 18), size=(240, 36)),
           frame], "A vehicle's floating health bar.")
    bar = el("Frame", [image("#000000A0")], [
        box("Bar", HP_GREEN, amin=(0, 0.5), pivot=(0, 0.5), size=(220, 14)),
    ], amin=(0.5, 0), pivot=(0.5, 0), size=(220, 14))
    plate("PlayerHPBar", {"type": "HPBar", "playerName": "Name", "teamName": "Team", "HPLine": "Frame/Bar",
                          "teamIcon": "Icon"},
          [label("Name", "", 28, WHITE, MC, True, amin=(0.5, 0), pivot=(0.5, 0), pos=(0, 18), size=(240, 36)),
           label("Team", "", 22, WHITE, MC, False, amin=(0.5, 0), pivot=(0.5, 0), pos=(0, 52), size=(240, 28)),
           box("Icon", WHITE, amin=(0, 0), pivot=(1, 0), pos=(-6, 18), size=(30, 30)),
           bar], "A character's name and health plate standing in the world.")


def overlays():
    player_label()
    damage_text()
    hit_arrow()
    hud_overlays()
    world_plates()


# ---- the weapon picker ----------------------------------------------------------------------

def weapon_picker():
    """The picker's own button (the current weapon's icon, name and rounds)
    above the health bar, and the list it opens in the middle of the screen."""
    entry = {"comment": "One weapon of the picker's list.",
             "components": [rect(size=(300, 190)), {"type": "Image", "color": PANEL_LIGHT},
                            {"type": "Button", "onClick": [{"target": ".", "method": "OnClick"}]},
                            {"type": "WeaponSelectionButton", "icon": "Icon", "title": "Title"}],
             "children": [box("Icon", "#FFFFFF30", amin=(0.5, 1), pivot=(0.5, 1), pos=(0, -16), size=(120, 100)),
                          label("Title", "", 34, WHITE, MC, True, amin=(0, 0), amax=(1, 0), pivot=(0.5, 0),
                                pos=(0, 12), size=(-16, 56))]}
    write("WeaponSelectionButton", entry)
    own = el("Button", [{"type": "Image", "color": PANEL},
                        {"type": "Button", "onClick": [{"target": ".", "method": "OnClickMe"}]}], [
        box("Icon", "#FFFFFF30", amin=(0, 0.5), pivot=(0, 0.5), pos=(16, 0), size=(90, 80)),
        # Between the icon (to 122) and the rounds (from 136 off the right
        # edge): a stretched label's position moves its centre.
        label("Title", "", 34, WHITE, ML, True, amin=(0, 0), amax=(1, 1), pos=(-7, 0), size=(-258, 0)),
        label("Ammo", "0", 44, GOLD, MR, True, amin=(1, 0), amax=(1, 1), pivot=(1, 0.5), pos=(-16, 0),
              size=(120, 0)),
        label("Hint", "WEAPONS", 22, GREY, MC, True, amin=(0, 1), amax=(1, 1), pivot=(0.5, 0), pos=(0, 4),
              size=(0, 30), en="WEAPONS", ru="ОРУЖИЕ"),
    ], amin=(0.5, 0), pivot=(0.5, 0), pos=(-570, 24), size=(480, 100))
    grid = el("Entries", [{"type": "GridLayoutGroup", "cellSize": [300, 190], "spacing": [16, 16],
                           "childAlignment": 1, "constraint": 1, "constraintCount": 5}],
              amin=(0, 0), amax=(1, 1), pivot=(0.5, 1), pos=(0, -150), size=(-60, -190))
    listing = box("List", DIM, [box("Box", PANEL, [
        label("Title", "WEAPONS", 64, WHITE, MC, True, en="WEAPONS", ru="ОРУЖИЕ", amin=(0.5, 1), pivot=(0.5, 1),
              pos=(0, -24), size=(1000, 90)),
        button("Close", "Back", ".", "CloseWidget", SLATE, size=(260, 90), pos=(-24, -24), amin=(1, 1),
               pivot=(1, 1), key="back", font=40),
        grid,
    ], amin=(0.5, 0.5), size=(1700, 1000))], raycast=True, active=False, **STRETCH)
    write("WeaponSelectionWidget", holder({
        "type": "WeaponSelectionWidget", "ammoCountLabel": "Button/Ammo", "weaponIcon": "Button/Icon",
        "weaponTitle": "Button/Title", "scroll": "List", "scollContent": "List/Box/Entries", "myButton": "Button",
        "weaponSelectionButtonPrefab": "WeaponSelectionButton"},
        [own, listing], "The weapon picker: the current weapon, and the list of weapons to pick from."))


# ---- the canvas ---------------------------------------------------------------------------

# ---- bodyguards -----------------------------------------------------------------------------

def bodyguards_widget():
    """GUARD under the chat button opens the list of bought bodyguards; a
    called guard's badge takes the button's place and dismisses it."""
    call = button("CallButton", "GUARD", ".", "OnClickMe", SLATE, size=(200, 100), pos=(-400, -140), amin=(1, 1),
                  pivot=(1, 1), font=36, en="GUARD", ru="ОХРАНА")
    lst = box("List", PANEL, [column("Content", spacing=10, amin=(0, 0), amax=(1, 1), size=(-20, -20))],
              raycast=True, active=False, amin=(1, 1), pivot=(1, 1), pos=(-400, -250), size=(380, 420))
    dismiss = button("Dismiss", "X", ".", "DestroyCurrentBodyguard", "#C0392B", size=(80, 80), pos=(-10, 0),
                     amin=(1, 0.5), pivot=(1, 0.5), font=40)
    current = box("Current", PANEL, [label("Name", "", 30, GOLD, MC, True, amin=(0, 0), amax=(1, 1), size=(-100, 0),
                                           pos=(-45, 0)), dismiss],
                  raycast=True, active=False, amin=(1, 1), pivot=(1, 1), pos=(-400, -140), size=(340, 100))
    write("BodyguardsWidget", {
        "comment": "The bodyguards panel of a match, written by tools/make_match_ui.py.",
        "components": [rect(**STRETCH),
                       {"type": "BodyguardsWidget", "callButton": "CallButton", "scroll": "List",
                        "scrollContent": "List/Content", "bodyguardButtonPrefab": "BodyguardButton",
                        "currentBodyguardIcon": "Current"}],
        "children": [call, lst, current],
    })
    # The widget wires each button to the guard it calls.
    guard_button = el("BodyguardButton", [{"type": "Image", "color": "#2E86C1"}, {"type": "Button"},
                                          {"type": "LayoutElement", "preferredHeight": 90}],
                      [label("Label", "", 34, WHITE, MC, True, **STRETCH)], size=(340, 90))
    guard_button["comment"] = "One bought bodyguard in the list, written by tools/make_match_ui.py."
    write("BodyguardButton", guard_button)


def canvas():
    def part(name, active=True):
        o = {"name": name, "template": name}
        if not active:
            o["active"] = False
        return o

    write("MatchCanvas", {
        "comment": "The interface of a match, in every map: the controls, crosshair, clock, chat lines and pause "
                   "window, counters, team choice, killer window, players list, result tables.",
        "components": [rect(**STRETCH), {"type": "Canvas", "sortingOrder": 10},
                       {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [3000, 1440],
                        "matchWidthOrHeight": 1},
                       dict({"type": "GameWindow", "mainUI": "MainUI", "teamSelectionPanel": "TeamSelectionPanel",
                             "fragsWidget": "MainUI/MatchHud", "dmFinalTable": "FinalTable",
                             "teamFightFinalTable": "TeamFightFinalTable",
                             "captureFlagFinalTable": "CaptureFlagFinalTable",
                             "battleRoyalePvPFinalTable": "BattleRoyalePvPFinalTable",
                             "zombieFinalTable": "ZombieFinalTable",
                             "respawnPanel": "RespawnFadePanel"}, **GAME_WINDOW_FIELDS),
                       {"type": "GameInputController", "myJoystick": "MainUI/PlayerControls/JoystickArea",
                        "shootNormalBtn": "MainUI/PlayerControls/Fire",
                        "shootLongTapBtn": "MainUI/PlayerControls/FireCharge",
                        "sniperModeBtn": "MainUI/PlayerControls/Sniper"},
                       {"type": "CarInputController", "shootBtn": "MainUI/CarControls/Shoot"},
                       {"type": "HeliInputController", "myJoystick": "MainUI/HeliControls/JoystickArea",
                        "shootBtn": "MainUI/HeliControls/Shoot"},
                       {"type": "PlaneInputController", "myJoystick": "MainUI/PlaneControls/JoystickArea",
                        "shootBtn": "MainUI/PlaneControls/Shoot"},
                       {"type": "HorseInputController", "myJoystick": "MainUI/HorseControls/JoystickArea"}],
        "children": [
            el("MainUI", [], [part("HudOverlays")] + game_window_parts() +
               [part("BodyguardsWidget"), part("MatchHud"), part("WeaponSelectionWidget")], **STRETCH),
            part("RespawnFadePanel", active=False),
            part("BattleRoyaleWaitingPanel"),
            part("TeamSelectionPanel"),
            part("KillerWindow"),
            part("PlayersList"),
            part("FinalTable"),
            part("TeamFightFinalTable"),
            part("CaptureFlagFinalTable"),
            part("BattleRoyalePvPFinalTable"),
            part("ZombieFinalTable"),
            pause_panel(),
        ],
        # Wiring between the parts.
        "set": [
            {"path": "MainUI/MatchHud/PlayersButton",
             "components": [{"type": "Button", "onClick": [{"target": "PlayersList", "method": "ShowPlayersList"}]}]},
            {"path": "TeamSelectionPanel",
             "components": [{"type": "TeamSelectionPanel", "battleRoyaleWaitingPanel": "BattleRoyaleWaitingPanel"}]},
        ],
    })


def main():
    rows()
    team_selection()
    waiting_banner()
    hud()
    killer_window()
    players_list()
    write("RespawnFadePanel", respawn_fade())
    final_table()
    team_fight_table()
    capture_flag_table()
    battle_royale_table()
    zombie_table()
    overlays()
    weapon_picker()
    bodyguards_widget()
    canvas()
    print("match interface templates written to", TEMPLATES)


if __name__ == "__main__":
    main()
