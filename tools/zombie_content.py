#!/usr/bin/env python3
"""Writes the zombie templates (content/templates/Zombie*.json).

Undead roosters built from primitives: green-grey skin, torn dark patches,
red eyes, arms held forward. Four kinds share one body and differ in size,
speed, hit points and bite, so a player tells them apart at a glance.

    tools/zombie_content.py
"""
import json
import os

from fighter_layers import fighter_layers

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEMPLATES = os.path.join(ROOT, "content", "templates")


def part(name, pos, scale, color, mesh="Sphere", rot=None, outline=True):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color, "outline": outline}]}
    if rot:
        o["rotation"] = rot
    return o


def bone(name, pos, children):
    return {"name": name, "position": pos, "children": children}


def zombie_model(skin, rag, attack_period):
    """The body faces +z; the head hangs forward. Bones under "Rig" are
    posed by the Animator: a shambling walk, a lurching run, a two-armed
    swipe and bite, a flinch when hit and a fall backwards."""
    rig = bone("Rig", [0, 0, 0], [
        part("Body", [0, 0.8, 0], [0.75, 0.8, 0.85], skin),
        part("Belly", [0, 0.7, 0.2], [0.5, 0.5, 0.45], "#9FAE8A"),
        part("Rag0", [0.22, 0.95, 0.3], [0.28, 0.2, 0.12], rag, "Cube", [0, 0, 25]),
        part("Rag1", [-0.25, 0.6, 0.25], [0.3, 0.16, 0.12], rag, "Cube", [0, 0, -35]),
        part("Rag2", [0.05, 0.45, -0.3], [0.4, 0.18, 0.12], rag, "Cube", [0, 0, 10]),
        bone("Head", [0, 1.2, 0.25], [
            part("Skull", [0, 0.25, 0.05], [0.48, 0.5, 0.48], skin),
            part("Comb", [0, 0.55, 0], [0.1, 0.22, 0.3], "#6E2A2A", "Cube", [20, 0, 0]),
            part("Beak", [0, 0.22, 0.35], [0.16, 0.12, 0.26], "#B59A3A", "Cube", [10, 0, 0]),
            part("EyeL", [0.13, 0.32, 0.25], [0.11, 0.11, 0.06], "#FF2A1A", outline=False),
            part("EyeR", [-0.13, 0.32, 0.25], [0.11, 0.11, 0.06], "#FF2A1A", outline=False)]),
        bone("ArmL", [0.38, 1.05, 0.12], [part("Arm", [0, -0.05, 0.33], [0.14, 0.14, 0.7], skin, "Cube", [-10, 0, 0])]),
        bone("ArmR", [-0.38, 1.05, 0.12], [part("Arm", [0, -0.05, 0.33], [0.14, 0.14, 0.7], skin, "Cube",
                                                 [-10, 0, 0])]),
        bone("LegL", [0.18, 0.4, 0], [part("Leg", [0, -0.2, 0], [0.1, 0.4, 0.1], "#8C7A3A", "Cube")]),
        bone("LegR", [-0.18, 0.4, 0], [part("Leg", [0, -0.2, 0], [0.1, 0.4, 0.1], "#8C7A3A", "Cube", [12, 0, 0])]),
    ])

    def legs(cycles, swing):
        return [{"bone": "Rig/LegL", "channel": "rotX", "amplitude": swing, "cycles": cycles},
                {"bone": "Rig/LegR", "channel": "rotX", "amplitude": swing, "cycles": cycles, "phase": 0.5}]

    clips = [
        {"name": "Idle", "duration": 2.4, "tracks": [
            {"bone": "Rig", "channel": "rotZ", "amplitude": 4},
            {"bone": "Rig", "channel": "posY", "amplitude": 0.02, "cycles": 2},
            {"bone": "Rig/Head", "channel": "rotZ", "amplitude": 10, "phase": 0.25},
            {"bone": "Rig/ArmL", "channel": "rotX", "amplitude": 6, "cycles": 1},
            {"bone": "Rig/ArmR", "channel": "rotX", "amplitude": 6, "cycles": 1, "phase": 0.4}]},
        # A shamble: one stiff leg dragged, the body rolling from side to side.
        {"name": "Walk", "duration": 1.0, "tracks": legs(1, 24) + [
            {"bone": "Rig", "channel": "rotZ", "amplitude": 7},
            {"bone": "Rig", "channel": "posY", "amplitude": 0.04, "cycles": 2},
            {"bone": "Rig/Head", "channel": "rotX", "base": 12, "amplitude": 6, "cycles": 2},
            {"bone": "Rig/ArmL", "channel": "rotX", "base": -10, "amplitude": 8, "phase": 0.5},
            {"bone": "Rig/ArmR", "channel": "rotX", "base": -10, "amplitude": 8}]},
        # A lurching run, bent forward, arms reaching.
        {"name": "Run", "duration": 0.55, "tracks": legs(1, 40) + [
            {"bone": "Rig", "channel": "rotX", "base": 14, "amplitude": 3, "cycles": 2},
            {"bone": "Rig", "channel": "posY", "amplitude": 0.07, "cycles": 2},
            {"bone": "Rig", "channel": "rotZ", "amplitude": 5},
            {"bone": "Rig/ArmL", "channel": "rotX", "base": -25, "amplitude": 14, "phase": 0.5},
            {"bone": "Rig/ArmR", "channel": "rotX", "base": -25, "amplitude": 14}]},
        # Both arms come down on the victim and the beak snaps, once a swing.
        {"name": "Attack", "duration": attack_period, "tracks": [
            {"bone": "Rig/ArmL", "channel": "rotX", "shape": "pulse", "amplitude": -70},
            {"bone": "Rig/ArmR", "channel": "rotX", "shape": "pulse", "amplitude": -70},
            {"bone": "Rig/Head", "channel": "rotX", "shape": "pulse", "amplitude": 35},
            {"bone": "Rig", "channel": "posZ", "shape": "pulse", "amplitude": 0.2}]},
        {"name": "Hurt", "duration": 0.3, "loop": False, "tracks": [
            {"bone": "Rig", "channel": "rotX", "shape": "pulse", "amplitude": -18},
            {"bone": "Rig/Head", "channel": "rotX", "shape": "pulse", "amplitude": -25},
            {"bone": "Rig/ArmL", "channel": "rotZ", "shape": "pulse", "amplitude": 30},
            {"bone": "Rig/ArmR", "channel": "rotZ", "shape": "pulse", "amplitude": -30}]},
        {"name": "Die", "duration": 0.8, "loop": False, "tracks": [
            {"bone": "Rig", "channel": "rotX", "shape": "ramp", "amplitude": -82},
            {"bone": "Rig", "channel": "posY", "shape": "ramp", "amplitude": 0.2},
            {"bone": "Rig/ArmL", "channel": "rotX", "shape": "ramp", "amplitude": -60},
            {"bone": "Rig/ArmR", "channel": "rotX", "shape": "ramp", "amplitude": -50}]},
    ]
    animator = {"type": "Animator",
                "parameters": [{"name": "Attack", "kind": "bool"}, {"name": "Hurt", "kind": "trigger"}],
                "clips": clips,
                "layers": fighter_layers(["Idle", "Walk", "Run", "Die"])}
    return {"name": "Model", "components": [animator, {"type": "BotAnimEvents"}], "children": [rig]}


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
            {"type": "AudioSource", "spatialBlend": 1, "minDistance": 3, "maxDistance": 45, "clip": "zombie_bite"},
            {"type": "InvZombie", "hp": hp, "damagePerAttack": bite, "attackDist": 1.6, "walkSpeed": speed,
             "attackPeriod": 1.0, "characterController": ".", "agent": ".", "model": "Model", "animator": "Model",
             "myVoiceAudio": ".", "hitAudio": ".", "dieSound": "zombie_die", "hurtSound": "zombie_hurt",
             "voiceClips": ["zombie_groan", "zombie_moan"]},
        ],
        "children": [
            zombie_model(skin, rag, 1.0),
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
