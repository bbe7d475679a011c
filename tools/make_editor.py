#!/usr/bin/env python3
"""Writes the two block-map scenes.

    content/scenes/MapEditor.json    the map editor
    content/scenes/MapCustom.json    a saved custom map, walked through

Both scenes hold a single controller: it builds the ground, the light, the
camera and the interface in code when the scene starts, so there is nothing
else to author here. The game never runs this tool.

    tools/make_editor.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "content", "scenes")


def scene(comment, controller):
    return {
        "comment": comment,
        "settings": {"render": {"ambient": "#9AA7B4", "fog": False}},
        "objects": [{"name": controller, "components": [{"type": controller}]}],
    }


def write(path, doc):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    write(os.path.join(SCENES, "MapEditor.json"),
          scene("The map editor; everything in it is built by its controller. Written by tools/make_editor.py.",
                "MapEditorController"))
    write(os.path.join(SCENES, "MapCustom.json"),
          scene("A saved custom map; everything in it is built by its controller. Written by tools/make_editor.py.",
                "MapCustomSceneController"))


if __name__ == "__main__":
    main()
