#!/usr/bin/env python3
"""Writes the catalogue: the item templates (characters, weapons, vehicles,
wheels, bodyguards, costumes, sandbox objects) and the GameManagers template
that holds the catalogue, the settings and the coin store.

The game never runs this tool; it writes ordinary template JSON under
content/templates/. Rerun it after changing a list below.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import weapon_content  # noqa: E402
import bodyguard_content  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEMPLATES = os.path.join(ROOT, "content", "templates")


def write(name, doc):
    with open(os.path.join(TEMPLATES, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")


def shop(item_id, price=0, free=False, level=0, exp=0, hidden=False, icon=None):
    s = {"type": "ShopItem", "id": item_id, "price": price}
    if free:
        s["isFreeGood"] = True
    if level:
        s["openingLevel"] = level
    if exp:
        s["experience"] = exp
    if hidden:
        s["hiddenInShop"] = True
    s["icon"] = icon or ("icon_" + item_id)
    return s


def part(name, mesh, pos, scale, color, rot=None):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color, "outline": True}]}
    if rot:
        o["rotation"] = rot
    return o


# ---- characters ------------------------------------------------------------
# Shop id = template name: the stored selected character names the template.
# (id, price, free, level, body, comb, wings, tail)
CHARACTERS = [
    ("Rooster", 0, True, 0, "#F4EBD0", "#D7262E", "#E6D9B8", "#2F6B3A"),
    ("Hen", 150, False, 2, "#C98B4F", "#D7262E", "#A8713F", "#7A4B24"),
    ("BlackRooster", 300, False, 4, "#3A3A3A", "#E03A3A", "#2A2A2A", "#1B4F72"),
    ("Chick", 500, False, 6, "#F7DC4A", "#F29B1D", "#F2CF3A", "#F7DC4A"),
]

# ---- weapons: (id, price, free, bullet, damage, firerate, accuracy, title) ---
WEAPONS = [
    ("Pistol", 0, True, "GunBullet", 12, 3, 0.8, "Pistol"),
    ("Shotgun", 120, False, "GunBullet", 9, 1.2, 0.5, "Shotgun"),
    ("AK", 250, False, "GunBullet", 10, 8, 0.7, "Assault rifle"),
    ("Sniper", 400, False, "GunBullet", 60, 0.8, 0.98, "Sniper rifle"),
    ("RocketLauncher", 600, False, "Missile_1", 70, 0.5, 0.9, "Rocket launcher"),
    ("GrenadeGun", 450, False, "GrenadeGunBullet", 40, 1, 0.8, "Grenade gun"),
    ("Bow", 80, False, "Arrow", 30, 1, 0.9, "Bow"),
    ("Blaster", 350, False, "BlasterBullet", 15, 6, 0.85, "Blaster"),
    ("SoapGun", 50, False, "SoapBubble", 2, 5, 0.6, "Bubble gun"),
    ("Flamethrower", 500, False, "GunBullet", 4, 12, 0.5, "Flamethrower"),
    ("Bat", 0, True, "GunBullet", 25, 1.5, 1.0, "Bat"),
    ("BoxingGloves", 30, False, "GunBullet", 15, 2, 1.0, "Boxing gloves"),
    ("Chainsaw", 350, False, "GunBullet", 20, 3, 1.0, "Chainsaw"),
]

VEHICLES = [("Sedan", 0, True, "#C0392B"), ("Jeep", 200, False, "#556B2F"), ("Moto", 150, False, "#2E86C1"),
            ("Heli", 800, False, "#F1C40F"), ("Plane", 900, False, "#ECF0F1")]
BODYGUARDS = [("GuardDog", 200, "#8B5A2B"), ("GuardBear", 500, "#5D4037")]
# Bodyguards with a model of their own: id, price, hit points, damage.
MODELLED_BODYGUARDS = [("GuardRooster", 350, 180, 18)]
COSTUMES = [("CowboyHat", 60, "#8B5A2B"), ("Crown", 300, "#FFD700"), ("Cap", 40, "#2E86C1")]

# ---- sandbox objects per category: (template, shop id or None, mesh, scale, colour)
SANDBOX = {
    ("Props", 0): [("Crate", None, "Cube", [1, 1, 1], "#B07A43"), ("Barrel", None, "Cylinder", [0.8, 0.55, 0.8], "#5A7D9A"),
                   ("TrafficCone", None, "Cone", [0.5, 0.8, 0.5], "#F39C12"), ("Ramp", None, "Cube", [2, 0.2, 3], "#9C9C9C"),
                   ("Ball", None, "Sphere", [0.8, 0.8, 0.8], "#E74C3C")],
    ("Vehicles", 1): [("SandboxSedan", None, "Cube", [2, 1.2, 4], "#C0392B")],
    ("Buildings", 2): [("Hut", None, "Cube", [4, 3, 4], "#E8DCC8"), ("Tower", None, "Cylinder", [2, 3, 2], "#BDC3C7")],
    ("Pets", 3): [("PetDog", "PetDog", "Sphere", [0.6, 0.5, 0.9], "#8B5A2B"), ("PetCat", "PetCat", "Sphere", [0.5, 0.45, 0.8], "#7F8C8D")],
    ("Memes", 4): [("MemeFace", None, "Sphere", [1.2, 1.2, 1.2], "#F7DC6F")],
    ("OtherVehicles", 5): [("Tractor", "Tractor", "Cube", [2, 1.6, 3], "#27AE60")],
    ("Horses", 6): [("HorseBrown", "HorseBrown", "Cube", [0.8, 1.4, 2], "#8B4513")],
    ("Food", 7): [("Watermelon", None, "Sphere", [0.6, 0.5, 0.6], "#2ECC71"), ("Burger", None, "Cylinder", [0.5, 0.15, 0.5], "#D35400")],
}

MAPS = [
    # mapID, name, order, flags
    ("Dust", "Dusty yard", 100, ["PvP", "teamFight", "captureFlag", "BattleRoyale_PvP", "BattleRoyale_Teams"]),
    ("VanduHouse", "House", 90, ["PvP", "teamFight", "sandbox", "gathering"]),
    ("Village", "Village", 80, ["PvP", "teamFight", "captureFlag", "sandbox"]),
    ("Base01", "Base", 70, ["PvP", "teamFight", "captureFlag", "BattleRoyale_Teams"]),
    ("Pool", "Pool", 60, ["PvP", "teamFight"]),
    ("Plains", "Plains", 50, ["sandbox", "gathering", "BattleRoyale_PvP"]),
    ("VillageFull", "Big village", 45, ["sandbox", "gathering", "BattleRoyale_PvP", "BattleRoyale_Teams"]),
    ("GrassStruct", "Grass structures", 40, ["sandbox", "gathering"]),
    ("VanduHouse2", "House with upstairs", 30, ["PvP", "sandbox"]),
    ("Maze", "Maze", 10, ["maze"]),
]
FLAG_FIELDS = {"PvP": "PvPCompatible", "teamFight": "teamFightCompatible", "captureFlag": "captureFlagCompatible",
               "sandbox": "sandboxCompatible", "gathering": "gatheringCompatible", "maze": "mazeCompatible",
               "BattleRoyale_PvP": "BattleRoyale_PvPCompatible", "BattleRoyale_Teams": "BattleRoyale_TeamsCompatible"}
FLAG_MODES = {"PvP": "PvP", "teamFight": "TeamFight", "captureFlag": "CaptureFlag", "sandbox": "Sandbox",
              "gathering": "Gathering", "maze": "Maze", "BattleRoyale_PvP": "BattleRoyalePvP",
              "BattleRoyale_Teams": "BattleRoyaleTeams"}


def main():
    os.makedirs(TEMPLATES, exist_ok=True)
    players = []
    for name, price, free, level, body, comb, wings, tail in CHARACTERS:
        colours = [("Model/Rig/Body/Torso", body), ("Model/Rig/Body/Tail", tail),
                   ("Model/Rig/Spine/Head/Skull", body), ("Model/Rig/Spine/Head/Comb", comb),
                   ("Model/Rig/Spine/Head/Wattle", comb),
                   ("Model/Rig/Spine/WingL/Feathers", wings), ("Model/Rig/Spine/WingR/Feathers", wings)]
        write(name, {"comment": "A playable character, written by tools/make_catalogue.py.",
                     "template": "CharacterBase",
                     "components": [shop(name, price, free, level)],
                     "set": [{"path": path, "components": [{"type": "MeshRenderer", "color": colour}]}
                             for path, colour in colours]})
        players.append(name)

    weapons, guns = [], []
    for wid, price, free, bullet, dmg, rate, acc, title in WEAPONS:
        write(wid, weapon_content.weapon_doc(wid, shop(wid, price, free)))
        weapons.append(wid)
        guns.append({"gunId": wid, "price": price, "isFreeItem": free, "bulletType": bullet, "gunIcon": "icon_" + wid,
                     "gunTitle": title, "errorDelta": [1 - acc, 1 - acc, 0],
                     "gunParams": [{"damage": dmg, "damagePerSecond": dmg * rate, "firerate": rate, "accurancy": acc,
                                    "upgradePrice": 0}]})

    for name, doc in weapon_content.pool_templates().items():
        write(name, doc)

    vehicles = []
    for vid, price, free, color in VEHICLES:
        write(vid, {"comment": "A vehicle of the catalogue, written by tools/make_catalogue.py.",
                    "layer": "Vehicles",
                    "components": [shop(vid, price, free)],
                    "children": [part("Body", "Cube", [0, 0.8, 0], [2, 1, 4], color)]})
        vehicles.append(vid)

    write("Wheel1", {"comment": "The car wheel model.",
                     "children": [part("Tyre", "Cylinder", [0, 0, 0], [0.7, 0.15, 0.7], "#222222", [0, 0, 90])]})

    guards = []
    for gid, price, color in BODYGUARDS:
        write(gid, {"comment": "A bodyguard of the catalogue, written by tools/make_catalogue.py.",
                    "layer": "Player",
                    "components": [shop(gid, price)] + bodyguard_content.guard_parts(100 + price // 5, 10 + price // 50),
                    "children": [{"name": "Model", "children": [
                        part("Body", "Capsule", [0, 0.9, 0], [0.8, 0.9, 0.8], color)]},
                        bodyguard_content.hit_body()]})
        guards.append(gid)
    for gid, price, hp, damage in MODELLED_BODYGUARDS:
        write(gid, {"comment": "A bodyguard of the catalogue, written by tools/make_catalogue.py.",
                    "layer": "Player",
                    "components": [shop(gid, price)] + bodyguard_content.guard_parts(hp, damage),
                    "children": [bodyguard_content.guard_rooster_model(), bodyguard_content.hit_body(0.55, 1.0)]})
        guards.append(gid)

    costumes = []
    for cid, price, color in COSTUMES:
        write(cid, {"comment": "A costume of the catalogue, written by tools/make_catalogue.py.",
                    "components": [shop(cid, price)],
                    "children": [part("Model", "Cylinder", [0, 0, 0], [0.4, 0.1, 0.4], color)]})
        costumes.append(cid)

    categories = []
    for (ctype, cid), items in SANDBOX.items():
        names = []
        for tname, shop_id, mesh, scale, color in items:
            comps = [{"type": "InventoryObject", "icon": "icon_" + tname}]
            if shop_id:
                comps.append(shop(shop_id, 100))
            write(tname, {"comment": "A placeable sandbox object, written by tools/make_catalogue.py.",
                          "layer": "Placeable",
                          "components": comps,
                          "children": [part("Model", mesh, [0, scale[1] / 2, 0], scale, color)]})
            names.append(tname)
        categories.append({"id": cid, "categoryType": ctype, "icon": "cat_" + ctype, "name": ctype.lower(),
                           "items": names})

    maps = []
    for mid, title, order, flags in MAPS:
        rec = {"mapID": mid, "name": title, "icon": "map_" + mid, "order": order,
               "compModes": [FLAG_MODES[f] for f in flags]}
        for f in flags:
            rec[FLAG_FIELDS[f]] = True
        maps.append(rec)

    write("GameManagers", {
        "comment": "The managers every game keeps across scenes: catalogue, settings, service link, coins, texts. "
                   "Written by tools/make_catalogue.py.",
        "components": [
            {"type": "StorageController"},
            {"type": "MultiplayerController"},
            {"type": "ScaleManager"},
            {"type": "LocalStore"},
            {"type": "LocalizatioManager"},
            {"type": "DataModel",
             "Players": players, "Weapons": weapons, "Vehicles": vehicles,
             "Wheels": [{"type": 0, "wheel": "Wheel1"}],
             "Maps": maps,
             "ZombieMaps": [{"mapID": "Base01", "name": "Base (zombies)", "icon": "map_Base01", "order": 0,
                             "isZombie": True, "compModes": ["ZombieSurvival"]},
                            {"mapID": "Plains", "name": "Plains (zombies)", "icon": "map_Plains", "order": 1,
                             "isZombie": True, "compModes": ["ZombieSurvival"]}],
             "Bodyguards": guards, "CostumeItems": costumes, "InventoryCategories": categories,
             "gunInfos": guns,
             "teamA_Color": "#E8453C", "teamB_Color": "#3C78E8",
             "teamA_Icon": "team_a", "teamB_Icon": "team_b"},
        ]})
    print("catalogue written")


if __name__ == "__main__":
    main()
