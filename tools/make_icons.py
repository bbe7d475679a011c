#!/usr/bin/env python3
"""Renders the item icons from the item models themselves:
content/textures/icon_<shop id>.png for every shop item (characters, weapons,
clothing, costumes, vehicles, pets, horses, bodyguards). The weapon picker
and the players list use the same pictures (icon_<gun id>, icon_<character>).

Each icon is drawn by the game: a scene of its own holds the item's template
(or the rooster model wearing the item), a light and a camera framed for the
kind of item, in a scratch content folder that links the real templates, and
build/bin/roost takes one screenshot of it. A window is needed, so without a
display it runs under xvfb-run. Rerun after a model changes and commit the
PNGs; the game never runs this tool.

    tools/make_icons.py                 # every icon
    tools/make_icons.py AK H1 Heli      # only these
    tools/make_icons.py --game build/bin/roost
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
TEMPLATES = os.path.join(CONTENT, "templates")
SIZE = 160
BACKGROUND = "#DDE6F0"

# Camera framing per kind of item: (camera position, rotation), the item at
# the origin facing the camera.
FRAMES = {
    "character": ([0.0, 0.75, 2.3], [12, 180, 0]),
    "head": ([0.0, 1.05, 1.05], [14, 180, 0]),
    "feet": ([0.0, 0.35, 1.2], [22, 180, 0]),
    "weapon": ([0.0, 0.15, 1.3], [6, 180, 0]),
    "vehicle": ([0.0, 2.6, 7.5], [18, 180, 0]),
    "animal": ([0.0, 1.0, 3.0], [14, 180, 0]),
    "guard": ([0.0, 1.0, 3.1], [10, 180, 0]),
    "costume": ([0.0, 0.55, 0.9], [35, 180, 0]),
}
# Clothing in the rooster model: slot path -> frame.
SLOTS = {"Rig/Spine/Head/Hats": "head", "Rig/Spine/Head/Eyes": "head", "Rig/Spine/Head/Beaks": "head",
         "Rig/Body/Shoes": "feet"}


def load(name):
    with open(os.path.join(TEMPLATES, name + ".json"), encoding="utf-8") as f:
        return json.load(f)


def shop_id(doc):
    for c in doc.get("components", []):
        if c.get("type") in ("ShopItem", "BootsShopItem"):
            return c.get("id")
    return None


def catalogue():
    """(icon id, kind, template, extra "set" entries), from GameManagers."""
    managers = load("GameManagers")
    dm = next(c for c in managers["components"] if c["type"] == "DataModel")
    out = []
    for name in dm["Players"]:
        out.append((name, "character", name, []))
    for name in dm["Weapons"]:
        out.append((shop_id(load(name)) or name, "weapon", name, []))
    for name in dm["Vehicles"]:
        out.append((shop_id(load(name)) or name, "vehicle", name, []))
    for name in dm["Bodyguards"]:
        out.append((shop_id(load(name)) or name, "guard", name, []))
    for name in dm["CostumeItems"]:
        out.append((shop_id(load(name)) or name, "costume", name, []))
    for cat in dm["InventoryCategories"]:
        for name in cat["items"]:
            sid = shop_id(load(name))
            if sid:
                out.append((sid, "vehicle" if cat["categoryType"] == "OtherVehicles" else "animal", name, []))
    model = load("RoosterModel")
    for slot, frame in SLOTS.items():
        node = model
        for part in slot.split("/"):
            node = next(c for c in node["children"] if c["name"] == part)
        items = [c for c in node.get("children", []) if shop_id(c)]
        for item in items:
            # Worn alone: every other item of the slot taken off.
            sets = [{"path": slot + "/" + other["name"], "active": other is item} for other in items]
            for c in item.get("components", []):
                right = c.get("rightShoe")
                if right:
                    sets.append({"path": right, "active": True})
            out.append((shop_id(item), frame, "RoosterModel", sets))
    return out


def icon_scene(kind, template, sets):
    pos, rot = FRAMES[kind]
    item = {"name": "Item", "template": template, "position": [0, 0, 0], "rotation": [0, 0, 0]}
    if kind in ("character", "guard", "animal", "vehicle"):
        item["rotation"] = [0, 205, 0]  # three quarters, face first
    if kind == "weapon":
        item["rotation"] = [0, 90, 0]  # side on, muzzle to the right
    if kind in ("head", "feet"):
        item["rotation"] = [0, 180, 0]
    if sets:
        item["set"] = sets
    return {"comment": "An icon, drawn by tools/make_icons.py.",
            "settings": {"render": {"ambient": "#A8B4C4", "fog": False}},
            "objects": [
                {"name": "Main Camera", "tag": "MainCamera", "position": pos, "rotation": rot,
                 "components": [{"type": "Camera", "fieldOfView": 40, "backgroundColor": BACKGROUND}]},
                {"name": "Sun", "rotation": [40, 150, 0],
                 "components": [{"type": "Light", "lightType": 0, "intensity": 1.2, "shadows": False}]},
                item]}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("ids", nargs="*")
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "bin", "roost"))
    args = ap.parse_args()
    if not os.path.exists(args.game):
        sys.exit(f"{args.game} is missing: build the game first")
    items = [i for i in catalogue() if not args.ids or i[0] in args.ids]
    scratch = tempfile.mkdtemp(prefix="roost_icons_")
    try:
        os.makedirs(os.path.join(scratch, "scenes"))
        for sub in ("templates", "meshes", "textures", "sounds"):
            if os.path.isdir(os.path.join(CONTENT, sub)):
                os.symlink(os.path.join(CONTENT, sub), os.path.join(scratch, sub))
        out_dir = os.path.join(CONTENT, "textures")
        env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", ALSOFT_DRIVERS="null")
        for sid, kind, template, sets in items:
            scene = "Icon_" + sid
            with open(os.path.join(scratch, "scenes", scene + ".json"), "w", encoding="utf-8") as f:
                json.dump(icon_scene(kind, template, sets), f)
            out = os.path.join(out_dir, "icon_" + sid + ".png")
            cmd = [args.game, "--content-dir", scratch, "--data-dir", os.path.join(scratch, "data"), "--scene", scene,
                   "--width", str(SIZE), "--height", str(SIZE), "--seconds", "0.2", "--screenshot", out,
                   "--log-level", "error", "--no-interstitials"]
            if not os.environ.get("DISPLAY"):
                cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + cmd
            subprocess.run(cmd, check=True, env=env)
            print(out)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
