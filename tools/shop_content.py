"""What the shop sells beyond a plain price: level locks, experience, the
second weapon group, and the clothing of the rooster model (hats, shoes,
eyes and beaks live in the model's slots; tools/make_catalogue.py calls
dress_rooster_model after writing the catalogue).

Clothing ids are short codes (H1, SH0, E1, S1): they are the stored keys of
the player's choices, so they never change once published.
"""
import json

# Extra ShopItem fields per weapon, vehicle and costume id (keywords of
# make_catalogue.shop()).
WEAPON_SHOP = {
    "Shotgun": {"exp": 10},
    "AK": {"exp": 20},
    "Sniper": {"level": 3, "exp": 30},
    "RocketLauncher": {"level": 5, "exp": 50},
    "GrenadeGun": {"level": 4, "exp": 40},
    "Flamethrower": {"level": 4, "exp": 40},
    "Chainsaw": {"exp": 25},
}
# The second weapon group of the shop: close combat.
CAT2_WEAPONS = {"Bat", "BoxingGloves", "Chainsaw"}
VEHICLE_SHOP = {"Heli": {"level": 4, "exp": 60}, "Plane": {"level": 6, "exp": 80}, "Jeep": {"exp": 15}}
COSTUME_SHOP = {"Crown": {"level": 5, "exp": 30}}


def character_extra(name):
    """The character's picture in the players list (rendered by make_icons.py)."""
    return [{"type": "CharacterMotor", "playerInfo": {"playerIcon": "icon_" + name}}]


def set_menu_category(doc, wid):
    if wid not in CAT2_WEAPONS:
        return
    for c in doc.get("components", []):
        if "bulletPivots" in c:
            c["weaponMenuCategory"] = 1  # Cat2


def _item(item_id, price=0, free=False, level=0, exp=0, hidden=False, kind="ShopItem", scale=1.0, extra=None):
    s = {"type": kind, "id": item_id, "price": price, "icon": "icon_" + item_id}
    if free:
        s["isFreeGood"] = True
    if level:
        s["openingLevel"] = level
    if exp:
        s["experience"] = exp
    if hidden:
        s["hiddenInShop"] = True
    if scale != 1.0:
        s["scaleForShop"] = scale
    if extra:
        s.update(extra)
    return s


def _mesh(name, mesh, pos, scale, color, rot=None):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color}]}
    if rot:
        o["rotation"] = rot
    return o


# slot path -> [(object name, ShopItem fields, parts or None to keep the model's own)]
CLOTHING = {
    "Rig/Spine/Head/Hats": [
        ("TopHat", _item("H1", 80, exp=5), None),
        ("Beanie", _item("H2", 40), None),
        ("PartyHat", _item("H3", 120, level=3, exp=10),
         [_mesh("Cone", "Cone", [0, 0.32, 0], [0.22, 0.3, 0.22], "#E84AC0"),
          _mesh("Pompom", "Sphere", [0, 0.5, 0], [0.08, 0.08, 0.08], "#FFE066")]),
        # Kept for a later event: in the model, never offered.
        ("Halo", _item("H4", 999, hidden=True), [_mesh("Ring", "Cylinder", [0, 0.42, 0], [0.34, 0.01, 0.34], "#FFD700")]),
    ],
    "Rig/Body/Shoes": [
        ("Barefoot", _item("SH0", free=True), None),
        ("Sneakers", _item("SH1", 60), None),
        # Boots: the left one in the slot, the right one on the right leg
        # (BootsShopItem shows and hides it with the slot's item).
        ("Boots", _item("SH2", 150, level=2, exp=10, kind="BootsShopItem", extra={"rightShoe": "Rig/Body/LegR/BootR"}),
         [_mesh("BootL", "Cube", [-0.16, 0.07, 0.05], [0.19, 0.14, 0.26], "#6B3E1E")]),
    ],
    "Rig/Spine/Head/Eyes": [
        ("EyesRound", _item("E1", free=True), None),
        ("Shades", _item("E2", 50, exp=5), None),
    ],
    "Rig/Spine/Head/Beaks": [
        ("Beak", _item("S1", free=True), None),
        ("BigBeak", _item("S2", 70, level=2), None),
    ],
}
# Parts that belong to an item but sit elsewhere in the rig.
LOOSE_PARTS = {"Rig/Body/LegR": [dict(_mesh("BootR", "Cube", [0, -0.37, 0.05], [0.19, 0.14, 0.26], "#6B3E1E"),
                                      active=False)]}


def _find(node, path):
    for name in path.split("/"):
        node = next(c for c in node.get("children", []) if c["name"] == name)
    return node


def dress_rooster_model(path):
    """Writes the clothing table into the model: the shop fields of the
    items it has, the items it lacks. Rerunning changes nothing."""
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    for slot, items in CLOTHING.items():
        container = _find(doc, slot)
        children = container.setdefault("children", [])
        for name, shop_item, parts in items:
            node = next((c for c in children if c["name"] == name), None)
            if node is None:
                node = {"name": name, "active": False, "children": []}
                children.append(node)
            others = [c for c in node.get("components", []) if c["type"] not in ("ShopItem", "BootsShopItem")]
            node["components"] = [shop_item] + others
            if parts is not None:
                node["children"] = parts
    for slot, parts in LOOSE_PARTS.items():
        container = _find(doc, slot)
        children = container.setdefault("children", [])
        for p in parts:
            children[:] = [c for c in children if c["name"] != p["name"]] + [p]
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=2)
        f.write("\n")
