#!/usr/bin/env python3
"""Renders the map cards of game creation from the maps themselves:
content/textures/map_<MapID>.png, one picture per map scene, seen from above
one side the way a player first sees the arena.

Each card is drawn by the game: the map's level and sun are copied into a
scene of their own (no match, no interface) in a scratch content folder that
links the real templates, and build/bin/roost takes one screenshot of it. A
window is needed, so without a display it runs under xvfb-run. Rerun after a
map changes and commit the PNGs; the game never runs this tool.

    tools/make_map_cards.py                 # every map
    tools/make_map_cards.py Dust Pool       # only these
    tools/make_map_cards.py --game build/bin/roost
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
MAPS = ["Dust", "VanduHouse", "Plains", "Village", "VanduHouse2", "Base01", "GrassStruct", "Pool", "Maze",
        "VillageFull"]
WIDTH, HEIGHT = 460, 300


def maze_card_seed(obj):
    """A generated maze is new every match: the card shows one maze of the
    current generator (always the same seed, so the picture is reproducible),
    never a layout kept from an older build."""
    for comp in obj.get("components", []):
        if comp.get("type") == "MazeGenerator":
            comp["fixedSeed"] = 20260101
    for c in obj.get("children", []):
        maze_card_seed(c)


def card_scene(name):
    with open(os.path.join(CONTENT, "scenes", name + ".json"), encoding="utf-8") as f:
        doc = json.load(f)
    keep = []
    camera = None
    for o in doc["objects"]:
        if o["name"] == "Main Camera":
            camera = o
        elif o["name"] in ("Sun", "Level"):
            keep.append(o)
    for o in keep:
        if o["name"] == "Level":
            o["children"] = [c for c in o.get("children", []) if c["name"] != "HiddenBay"]
            for c in o["children"]:
                maze_card_seed(c)
    # Higher and steeper than the match's first view, so the card
    # shows the layout rather than the fence.
    cam = json.loads(json.dumps(camera))
    x, y, z = cam["position"]
    cam["position"] = [x, y * 1.4, z * 1.05]
    cam["rotation"] = [42, 0, 0]
    return {"comment": f"The card of {name}, drawn by tools/make_map_cards.py.", "settings": doc.get("settings", {}),
            "objects": [cam] + keep}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("maps", nargs="*", default=MAPS)
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "bin", "roost"))
    args = ap.parse_args()
    if not os.path.exists(args.game):
        sys.exit(f"{args.game} is missing: build the game first")
    scratch = tempfile.mkdtemp(prefix="roost_cards_")
    try:
        os.makedirs(os.path.join(scratch, "scenes"))
        for sub in ("templates", "meshes", "textures", "sounds"):
            if os.path.isdir(os.path.join(CONTENT, sub)):
                os.symlink(os.path.join(CONTENT, sub), os.path.join(scratch, sub))
        out_dir = os.path.join(CONTENT, "textures")
        os.makedirs(out_dir, exist_ok=True)
        env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", ALSOFT_DRIVERS="null")
        for name in args.maps:
            scene = "Card" + name
            with open(os.path.join(scratch, "scenes", scene + ".json"), "w", encoding="utf-8") as f:
                json.dump(card_scene(name), f)
            out = os.path.join(out_dir, "map_" + name + ".png")
            cmd = [args.game, "--content-dir", scratch, "--data-dir", os.path.join(scratch, "data"), "--scene", scene,
                   "--width", str(WIDTH), "--height", str(HEIGHT), "--seconds", "0.3", "--screenshot", out,
                   "--log-level", "warning"]
            if not os.environ.get("DISPLAY"):
                cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + cmd
            subprocess.run(cmd, check=True, env=env)
            print(out)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
