#!/usr/bin/env python3
"""Writes the zombie templates (content/templates/Zombie*.json).

Undead roosters built from primitives: green-grey skin, torn dark patches,
red eyes, arms held forward. Four kinds share one body and differ in size,
speed, hit points and bite, so a player tells them apart at a glance.

    tools/zombie_content.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEMPLATES = os.path.join(ROOT, "content", "templates")


def part(name, pos, scale, color, mesh="Sphere", rot=None, outline=True):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color, "outline": outline}]}
    if rot:
        o["rotation"] = rot
    return o


def zombie_model(skin, rag):
    """The body faces +z; the head hangs forward."""
    return {"name": "Model", "components": [{"type": "BotAnimEvents"}], "children": [
        part("Body", [0, 0.8, 0], [0.75, 0.8, 0.85], skin),
        part("Belly", [0, 0.7, 0.2], [0.5, 0.5, 0.45], "#9FAE8A"),
        part("Rag0", [0.22, 0.95, 0.3], [0.28, 0.2, 0.12], rag, "Cube", [0, 0, 25]),
        part("Rag1", [-0.25, 0.6, 0.25], [0.3, 0.16, 0.12], rag, "Cube", [0, 0, -35]),
        part("Rag2", [0.05, 0.45, -0.3], [0.4, 0.18, 0.12], rag, "Cube", [0, 0, 10]),
        part("Head", [0, 1.45, 0.3], [0.48, 0.5, 0.48], skin),
        part("Comb", [0, 1.75, 0.25], [0.1, 0.22, 0.3], "#6E2A2A", "Cube", [20, 0, 0]),
        part("Beak", [0, 1.42, 0.6], [0.16, 0.12, 0.26], "#B59A3A", "Cube", [10, 0, 0]),
        part("EyeL", [0.13, 1.52, 0.5], [0.11, 0.11, 0.06], "#FF2A1A", outline=False),
        part("EyeR", [-0.13, 1.52, 0.5], [0.11, 0.11, 0.06], "#FF2A1A", outline=False),
        part("ArmL", [0.38, 1.0, 0.45], [0.14, 0.14, 0.7], skin, "Cube", [-10, 0, 0]),
        part("ArmR", [-0.38, 1.0, 0.45], [0.14, 0.14, 0.7], skin, "Cube", [-10, 0, 0]),
        part("LegL", [0.18, 0.2, 0], [0.1, 0.4, 0.1], "#8C7A3A", "Cube"),
        part("LegR", [-0.18, 0.2, 0], [0.1, 0.4, 0.1], "#8C7A3A", "Cube", [12, 0, 0]),
    ]}


# name, skin, rags, size, hp, bite, walk speed
KINDS = [
    ("ZombieRooster", "#7F9A6A", "#3E3A33", 1.0, 60, 8, 4.0),
    ("ZombieRoosterPale", "#9AA88C", "#4A3B3B", 1.0, 50, 6, 4.6),
    ("ZombieRoosterRotten", "#6A8050", "#2E2A24", 1.05, 70, 10, 3.6),
    ("ZombieRoosterBrute", "#5C7048", "#2A2620", 1.35, 160, 18, 3.0),
]


def zombie(name, skin, rag, size, hp, bite, speed):
    return {
        "comment": "A zombie of the survival waves, written by tools/zombie_content.py.",
        "layer": "Player",
        "scale": [size, size, size],
        "components": [
            {"type": "NetView", "viewID": 0},
            {"type": "NetTransform", "syncVelocity": False},
            {"type": "CharacterController", "center": [0, 0.85, 0], "height": 1.7, "radius": 0.4,
             "slopeLimit": 45, "stepOffset": 0.35},
            {"type": "NavMeshAgent", "speed": speed, "radius": 0.4, "height": 1.7, "stoppingDistance": 0.8},
            {"type": "InvZombie", "hp": hp, "damagePerAttack": bite, "attackDist": 1.6, "walkSpeed": speed,
             "attackPeriod": 1.0, "characterController": ".", "agent": ".", "model": "Model"},
        ],
        "children": [
            zombie_model(skin, rag),
            {"name": "HitBody", "layer": "Player", "tag": "BodyPart", "position": [0, 0.85, 0],
             "components": [{"type": "SphereCollider", "radius": 0.45},
                            {"type": "BodyPartDmgReceiver", "bodyPart": 0, "damageMultiplier": 1}]},
            {"name": "HitHead", "layer": "Player", "tag": "BodyPart", "position": [0, 1.45, 0.3],
             "components": [{"type": "SphereCollider", "radius": 0.26},
                            {"type": "BodyPartDmgReceiver", "bodyPart": 1, "damageMultiplier": 2}]},
        ],
    }


ZOMBIE_TEMPLATES = [k[0] for k in KINDS]


def main():
    for k in KINDS:
        path = os.path.join(TEMPLATES, k[0] + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(zombie(*k), f, ensure_ascii=False, indent=1)
            f.write("\n")
        print(path)


if __name__ == "__main__":
    main()
