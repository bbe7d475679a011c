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
import vehicle_content  # noqa: E402
import weapon_content  # noqa: E402
import creature_content  # noqa: E402
import bodyguard_content  # noqa: E402
import shop_content  # noqa: E402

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
            ("Heli", 800, False, "#F1C40F"), ("Plane", 900, False, "#ECF0F1"), ("Horse", 300, False, "#8B5A2B"),
            ("PlaneCar", 600, False, "#8E44AD")]
BODYGUARDS = [("GuardDog", 200, "#8B5A2B"), ("GuardBear", 500, "#5D4037")]
# Bodyguards with a model of their own: id, price, hit points, damage.
MODELLED_BODYGUARDS = [("GuardRooster", 350, 180, 18)]
COSTUMES = [("CowboyHat", 60, "#8B5A2B"), ("Crown", 300, "#FFD700"), ("Cap", 40, "#2E86C1")]

# ---- sandbox objects per category: (template, shop id or None, mesh, scale, colour)
SANDBOX = {
    ("Props", 0): [("Crate", None, "Cube", [1, 1, 1], "#B07A43"), ("Barrel", None, "Cylinder", [0.8, 0.55, 0.8], "#5A7D9A"),
                   ("TrafficCone", None, "Cone", [0.5, 0.8, 0.5], "#F39C12"), ("Ramp", None, "Cube", [2, 0.2, 3], "#9C9C9C"),
                   ("Ball", None, "Sphere", [0.8, 0.8, 0.8], "#E74C3C"), ("Fence", None, "Cube", [3, 1, 0.15], "#C8A165"),
                   ("Wall", None, "Cube", [4, 2.5, 0.3], "#D9D4C7"), ("Lamp", None, "Cube", [0.5, 0.5, 0.5], "#3D4A5C"),
                   ("Sign", None, "Cube", [1.6, 1, 0.1], "#E8D6A8"), ("Bridge", None, "Cube", [2, 0.3, 6], "#8E6B45"),
                   ("Arch", None, "Cube", [2, 1.5, 0.4], "#7F8C8D"),
                   ("BigBarrelBomb", None, "Cylinder", [0.7, 0.5, 0.7], "#B71C1C")],
    ("Vehicles", 1): [("SandboxSedan", None, "Cube", [2, 1.2, 4], "#C0392B")],
    ("Buildings", 2): [("Hut", None, "Cube", [4, 3, 4], "#E8DCC8"), ("Tower", None, "Cylinder", [2, 3, 2], "#BDC3C7"),
                       ("House", None, "Cube", [5, 3, 5], "#F2E3C6"), ("Door", None, "Cube", [1.2, 2.2, 0.12], "#8B5A2B")],
    ("Pets", 3): [("PetDog", "PetDog", "Sphere", [0.6, 0.5, 0.9], "#8B5A2B"), ("PetCat", "PetCat", "Sphere", [0.5, 0.45, 0.8], "#7F8C8D")],
    ("Memes", 4): [("MemeFace", None, "Sphere", [1.2, 1.2, 1.2], "#F7DC6F")],
    ("OtherVehicles", 5): [("Tractor", "Tractor", "Cube", [2, 1.6, 3], "#27AE60")],
    ("Horses", 6): [("HorseBrown", "HorseBrown", "Cube", [0.8, 1.4, 2], "#8B4513")],
    ("Food", 7): [("Watermelon", None, "Sphere", [0.6, 0.5, 0.6], "#2ECC71"), ("Burger", None, "Cylinder", [0.5, 0.15, 0.5], "#D35400"),
                  ("Apple", None, "Sphere", [0.3, 0.3, 0.3], "#C0392B")],
}

# What each sandbox object does beyond its model: the placeable object's
# fields, extra parts, and whether it falls and rolls (a rigid body).
# Objects that do not fall are put on the ground below where they are made.
SANDBOX_PHYSICS = {"Crate", "Barrel", "TrafficCone", "Ball", "Lamp", "Watermelon", "Burger", "Apple", "MemeFace",
                   "PetDog", "PetCat", "SandboxSedan", "Tractor", "HorseBrown", "BigBarrelBomb"}
SANDBOX_FIELDS = {
    # Breaks at the first shot and is gone a little later.
    "Crate": {"destroyOnShot": True, "destroyDelaySeconds": 1.5},
    # Takes 50 hit points of shots.
    "Barrel": {"hp": 50},
    "Lamp": {"isUseObject": True, "toggleChildObjectsActiveState": True},
    "Sign": {"isUseObject": True, "isUseText": True, "useTextTitle": "Write on the sign", "useTextDefaultValue": "Hello!",
             "useTextMaxChars": 24},
    "Door": {"isUseObject": True, "toggleChildObjectsActiveState": True},
    "Apple": {"shouldDeselectAfterCreation": True},
    # Set down at once: it blows 3.23 s after it appears.
    "BigBarrelBomb": {"shouldDeselectAfterCreation": True},
}


def sandbox_parts(tname, mesh, scale, color):
    """The children of a sandbox object and the size of its own collision box
    (None: the children carry the boxes). Objects that fall are centred on
    their origin, where their box is; the others stand on their origin."""
    h = scale[1]
    if tname == "Lamp":
        # A switch box (the object's own model, so a use leaves it): a use
        # shows one bulb and hides the other. Sizes are of the half-size box.
        on = part("LightOn", "Sphere", [0, 0.8, 0], [0.6, 0.6, 0.6], "#FFF3B0")
        on["active"] = False
        on["components"].append({"type": "Light", "lightType": 1, "intensity": 2.0, "range": 8, "shadows": False,
                                 "color": "#FFE9A0"})
        off = part("LightOff", "Sphere", [0, 0.8, 0], [0.5, 0.5, 0.5], "#555B66")
        return [on, off], [1, 1, 1]
    if tname == "Door":
        # Closed and open leaves: a use swaps which one is there.
        closed = part("Closed", mesh, [0, h / 2, 0], scale, color)
        closed["components"].append({"type": "BoxCollider"})
        opened = part("Open", mesh, [0.55, h / 2, -0.55], scale, "#A06A35", [0, 90, 0])
        opened["components"].append({"type": "BoxCollider"})
        opened["active"] = False
        return [closed, opened], None
    if tname == "Sign":
        post = part("Post", "Cube", [0, 0.5, 0], [0.12, 1.0, 0.12], "#6B4A2B")
        post["components"].append({"type": "BoxCollider"})
        board = part("Board", mesh, [0, 1.4, 0], scale, color)
        board["components"].append({"type": "BoxCollider"})
        # The writing is drawn over the view where the board stands.
        label = {"name": "Label", "position": [0, 1.4, 0],
                 "components": [{"type": "RectTransform", "sizeDelta": [150, 90]},
                                {"type": "Text", "text": "", "fontSize": 22, "color": "#2B1B0E", "alignment": 4,
                                 "raycastTarget": False, "bold": True},
                                {"type": "SignLabel", "worldHeight": 0.24}]}
        return [post, board, label], None
    if tname in ("House", "Hut"):
        w, hh, d = scale
        walls = part("Model", mesh, [0, hh / 2, 0], scale, color)
        walls["components"].append({"type": "BoxCollider"})
        roof = part("Roof", "Cone", [0, hh + 0.8, 0], [w * 0.8, 1.6, d * 0.8], "#A93226")
        door = part("DoorMark", "Cube", [0, 1.0, -d / 2 - 0.01], [1.0, 2.0, 0.05], "#6E4B2A")
        return [walls, roof, door], None
    if tname in SANDBOX_PHYSICS:
        return [part("Model", mesh, [0, 0, 0], scale, color)], scale
    model = part("Model", mesh, [0, h / 2, 0], scale, color)
    model["components"].append({"type": "BoxCollider"})
    return [model], None


ARCH_MESH = {
    # Two slanted boards meeting at the top: a shape no convex hull fits.
    "vertices": [[-1, 0, -0.2], [-1, 0, 0.2], [0, 1.5, -0.2], [0, 1.5, 0.2], [1, 0, -0.2], [1, 0, 0.2]],
    "triangles": [0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4],
}


def sandbox_bomb_template(inv):
    """The time bomb of the weapons' hazards, made placeable: the player sets
    it down and it blows where it lies, clearing what was built around it."""
    doc = weapon_content.hazard_templates()["BigBarrelBomb"]
    doc["comment"] = "A placeable time bomb, written by tools/make_catalogue.py."
    doc["layer"] = "Placeable"
    doc["components"] = ([{"type": "NetView", "ownershipOption": "Request"}, {"type": "NetTransform"}] +
                         doc["components"] + [inv])
    return doc


def sandbox_template(ctype, tname, shop_id, mesh, scale, color):
    kind = "InventoryCarObject" if ctype == "Vehicles" else "InventoryObject"
    inv = {"type": kind, "itemIcon": "icon_" + tname, "isPhysicsObject": tname in SANDBOX_PHYSICS}
    if tname not in SANDBOX_PHYSICS:
        inv["raycastGroundForSpawnPoint"] = True
    inv.update(SANDBOX_FIELDS.get(tname, {}))
    if tname == "BigBarrelBomb":
        return sandbox_bomb_template(inv)
    children, size = sandbox_parts(tname, mesh, scale, color)
    comps = [{"type": "NetView", "ownershipOption": "Request"}, {"type": "NetTransform"}]
    if tname == "Arch":
        comps.append(dict({"type": "MeshCollider", "convex": False}, **ARCH_MESH))
        children = [part("Left", "Cube", [-0.5, 0.75, 0], [0.3, 1.8, 0.4], color, [0, 0, -34]),
                    part("Right", "Cube", [0.5, 0.75, 0], [0.3, 1.8, 0.4], color, [0, 0, 34])]
    elif size is not None:
        comps.append({"type": "BoxCollider", "size": size})
    if tname in SANDBOX_PHYSICS:
        comps.append({"type": "Rigidbody", "mass": 2 if ctype != "Vehicles" else 40})
    comps.append(inv)
    if shop_id:
        comps.append(shop(shop_id, 100))
    doc = {"comment": "A placeable sandbox object, written by tools/make_catalogue.py.",
           "layer": "Placeable", "components": comps, "children": children}
    if tname == "Lamp":
        doc["scale"] = scale
        comps.insert(0, {"type": "MeshRenderer", "mesh": mesh, "color": color, "outline": True})
    return doc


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
                     "components": [shop(name, price, free, level)] + shop_content.character_extra(name),
                     "set": [{"path": path, "components": [{"type": "MeshRenderer", "color": colour}]}
                             for path, colour in colours]})
        players.append(name)

    weapons, guns = [], []
    for wid, price, free, bullet, dmg, rate, acc, title in WEAPONS:
        doc = weapon_content.weapon_doc(wid, shop(wid, price, free, **shop_content.WEAPON_SHOP.get(wid, {})))
        shop_content.set_menu_category(doc, wid)
        write(wid, doc)
        weapons.append(wid)
        guns.append({"gunId": wid, "price": price, "isFreeItem": free, "bulletType": bullet, "gunIcon": "icon_" + wid,
                     "gunTitle": title, "errorDelta": [1 - acc, 1 - acc, 0],
                     "gunParams": [{"damage": dmg,
                                    "damagePerSecond": dmg * weapon_content.projectiles_per_shot(wid) * rate,
                                    "firerate": rate, "accurancy": acc,
                                    "upgradePrice": 0}]})

    for name, doc in weapon_content.pool_templates().items():
        write(name, doc)

    vehicles = []
    for vid, price, free, color in VEHICLES:
        drivable = vehicle_content.vehicle_doc(vid, shop(vid, price, free, **shop_content.VEHICLE_SHOP.get(vid, {})),
                                               color)
        if drivable:
            write(vid, drivable)
            vehicles.append(vid)
            continue
        write(vid, {"comment": "A vehicle of the catalogue, written by tools/make_catalogue.py.",
                    "layer": "Vehicles",
                    "components": [shop(vid, price, free, **shop_content.VEHICLE_SHOP.get(vid, {}))],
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
                    "components": [shop(cid, price, **shop_content.COSTUME_SHOP.get(cid, {}))],
                    "children": [part("Model", "Cylinder", [0, 0, 0], [0.4, 0.1, 0.4], color)]})
        costumes.append(cid)

    categories = []
    for (ctype, cid), items in SANDBOX.items():
        names = []
        for tname, shop_id, mesh, scale, color in items:
            write(tname, sandbox_template(ctype, tname, shop_id, mesh, scale, color))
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

    for name, doc in creature_content.templates().items():
        write(name, doc)

    shop_content.dress_rooster_model(os.path.join(TEMPLATES, "RoosterModel.json"))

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
