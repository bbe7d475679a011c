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
import math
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

# How each kind of item faces the camera (yaw of the model), how far down
# the camera looks, and how much room is left around the item.
POSES = {
    "character": (25, 10, 1.05),
    "head": (20, 8, 1.9),
    "feet": (20, 25, 2.6),
    "weapon": (-90, 5, 1.0),
    "vehicle": (215, 18, 1.0),
    "animal": (215, 12, 1.05),
    "guard": (25, 10, 1.05),
    "costume": (20, 35, 1.1),
}
FOV = 40
# Half sizes of the built-in shapes at scale 1.
SHAPES = {"Cube": (0.5, 0.5, 0.5), "Sphere": (0.5, 0.5, 0.5), "Capsule": (0.5, 1.0, 0.5),
          "Cylinder": (0.5, 1.0, 0.5), "Cone": (0.5, 0.5, 0.5), "Plane": (5, 0, 5), "Quad": (0.5, 0.5, 0)}
# Clothing in the rooster model: slot path -> kind.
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
        out.append((name, "character", name, [], None))
    for name in dm["Weapons"]:
        out.append((shop_id(load(name)) or name, "weapon", name, [], None))
    for name in dm["Vehicles"]:
        out.append((shop_id(load(name)) or name, "vehicle", name, [], None))
    for name in dm["Bodyguards"]:
        out.append((shop_id(load(name)) or name, "guard", name, [], None))
    for name in dm["CostumeItems"]:
        out.append((shop_id(load(name)) or name, "costume", name, [], None))
    for cat in dm["InventoryCategories"]:
        for name in cat["items"]:
            sid = shop_id(load(name))
            if sid:
                out.append((sid, "vehicle" if cat["categoryType"] == "OtherVehicles" else "animal", name, [], None))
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
            out.append((shop_id(item), frame, "RoosterModel", sets, slot + "/" + item["name"]))
    return out


def expand(node):
    """The node with its template merged in: the node's own keys win, the
    template's children come first, "set" entries applied to the children."""
    if "template" in node:
        base = expand(load(node["template"]))
        merged = dict(base)
        for k, v in node.items():
            if k not in ("template", "children", "set"):
                merged[k] = v
        merged["children"] = list(base.get("children", [])) + [expand(c) for c in node.get("children", [])]
        merged["set"] = list(base.get("set", [])) + list(node.get("set", []))
        node = merged
    else:
        node = dict(node)
        node["children"] = [expand(c) for c in node.get("children", [])]
    for entry in node.get("set", []):
        target = node
        for part in entry["path"].split("/"):
            target = next((c for c in target["children"] if c["name"] == part), None)
            if target is None:
                break
        if target is not None:
            for k, v in entry.items():
                if k != "path":
                    target[k] = v
    node["set"] = []
    return node


def bounds(node, origin=(0, 0, 0), scale=(1, 1, 1), only=None, inside=False, path=""):
    """The box of what draws (rotations left out: a frame needs no more), of
    the whole node or only below the child path `only`."""
    if node.get("active", True) is False:
        return None
    pos = node.get("position", [0, 0, 0])
    sc = node.get("scale", [1, 1, 1])
    here = tuple(origin[i] + scale[i] * pos[i] for i in range(3))
    s = tuple(scale[i] * sc[i] for i in range(3))
    inside = inside or only is None or path == only
    box = None
    if inside:
        for c in node.get("components", []):
            # Flat shapes are shadows and plates, not the item.
            if c.get("type") == "MeshRenderer" and c.get("enabled", True) and c.get("mesh") not in ("Plane", "Quad"):
                half = SHAPES.get(c.get("mesh", "Cube"), (0.5, 0.5, 0.5))
                lo = tuple(here[i] - abs(s[i]) * half[i] for i in range(3))
                hi = tuple(here[i] + abs(s[i]) * half[i] for i in range(3))
                box = (lo, hi)
    for child in node.get("children", []):
        b = bounds(child, here, s, only, inside, (path + "/" if path else "") + child["name"])
        if b and box:
            box = (tuple(min(box[0][i], b[0][i]) for i in range(3)), tuple(max(box[1][i], b[1][i]) for i in range(3)))
        elif b:
            box = b
    return box


def frame(kind, template, sets, slot_item):
    node = expand({"template": template, "set": sets})
    box = bounds(node, only=slot_item) or ((-0.5, 0, -0.5), (0.5, 1, 0.5))
    center = [(box[0][i] + box[1][i]) / 2 for i in range(3)]
    yaw = POSES[kind][0]
    # The model turns about its origin: so does the centre the camera frames.
    cy, sy = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    center = [center[0] * cy + center[2] * sy, center[1], -center[0] * sy + center[2] * cy]
    radius = max(0.15, 0.5 * math.sqrt(sum((box[1][i] - box[0][i]) ** 2 for i in range(3))))
    yaw, pitch, room = POSES[kind]
    distance = room * radius / math.sin(math.radians(FOV / 2))
    p = math.radians(pitch)
    cam = [center[0], center[1] + distance * math.sin(p), center[2] + distance * math.cos(p)]
    return cam, [pitch, 180, 0], yaw


def icon_scene(kind, template, sets, slot_item=None):
    pos, rot, yaw = frame(kind, template, sets, slot_item)
    item = {"name": "Item", "template": template, "position": [0, 0, 0], "rotation": [0, yaw, 0]}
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
        for sid, kind, template, sets, slot_item in items:
            scene = "Icon_" + sid
            with open(os.path.join(scratch, "scenes", scene + ".json"), "w", encoding="utf-8") as f:
                json.dump(icon_scene(kind, template, sets, slot_item), f)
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
