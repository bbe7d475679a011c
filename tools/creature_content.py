"""The wandering creatures: templates built from primitives, each with its
procedural clips (idle, run, attack, die) and voice lines. Used by
tools/make_catalogue.py; tools/make_maps.py places them on the maps.

A creature's root stands on the ground: the capsule sits on its feet, the
model below "Model" is posed by the Animator, and the replicated object
(NetView, NetTransform, NpcStateSync) lets every peer see the owner's copy.
"""


def _part(name, mesh, pos, scale, color, rot=None, children=None):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color, "outline": True}]}
    if rot:
        o["rotation"] = rot
    if children:
        o["children"] = children
    return o


def _bone(name, pos, children):
    return {"name": name, "position": pos, "children": children}


def _controller(legs, head, run_cycles=2.0, swing=35):
    """Idle, Run, Attack and Die over the rig's Body, Head and legs."""
    run = [{"bone": "Rig", "channel": "posY", "amplitude": 0.05, "cycles": run_cycles * 2}]
    for i, leg in enumerate(legs):
        run.append({"bone": leg, "channel": "rotX", "amplitude": swing, "cycles": run_cycles,
                    "phase": 0.5 * (i % 2) if len(legs) == 2 else 0.5 * ((i + i // 2) % 2)})
    clips = [
        {"name": "Idle", "duration": 2.0, "tracks": [
            {"bone": "Rig", "channel": "posY", "amplitude": 0.015},
            {"bone": head, "channel": "rotX", "amplitude": 6, "cycles": 1}]},
        {"name": "Run", "duration": 0.6, "tracks": run},
        {"name": "Attack", "duration": 0.35, "loop": False, "tracks": [
            {"bone": head, "channel": "rotX", "shape": "pulse", "amplitude": 40},
            {"bone": "Rig", "channel": "posZ", "shape": "pulse", "amplitude": 0.15}]},
        {"name": "Die", "duration": 0.6, "loop": False, "tracks": [
            {"bone": "Rig", "channel": "rotZ", "shape": "ramp", "amplitude": 90},
            {"bone": "Rig", "channel": "posY", "shape": "ramp", "amplitude": -0.1}]},
    ]
    return {"type": "Animator",
            "parameters": [{"name": "Attack", "kind": "bool"}],
            "clips": clips,
            "layers": [
                {"name": "Base", "defaultState": "Idle",
                 "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Run", "clip": "Run"},
                            {"name": "Die", "clip": "Die"}]},
                {"name": "Action", "defaultState": "None",
                 "states": [{"name": "None"}, {"name": "Attack", "clip": "Attack"}],
                 "transitions": [
                     {"from": "None", "to": "Attack", "duration": 0.05,
                      "conditions": [{"param": "Attack", "mode": "true"}]},
                     {"from": "Attack", "to": "None", "duration": 0.1,
                      "conditions": [{"param": "Attack", "mode": "false"}]}]}]}


def _quad_legs(w, z, h, color, thick=0.14):
    legs = []
    for name, x, zz in (("LegFL", -w, z), ("LegFR", w, z), ("LegBL", -w, -z), ("LegBR", w, -z)):
        legs.append(_bone(name, [x, h, zz], [_part("Leg", "Cylinder", [0, -h / 2, 0], [thick, h / 2, thick], color)]))
    return legs


def chick():
    body, beak, leg = "#F7DC4A", "#F08A1D", "#E07B10"
    rig = _bone("Rig", [0, 0, 0], [
        _part("Body", "Sphere", [0, 0.32, 0], [0.42, 0.38, 0.48], body),
        _part("WingL", "Sphere", [-0.2, 0.34, -0.02], [0.1, 0.2, 0.3], "#F2CC2E"),
        _part("WingR", "Sphere", [0.2, 0.34, -0.02], [0.1, 0.2, 0.3], "#F2CC2E"),
        _bone("Head", [0, 0.52, 0.12], [
            _part("Skull", "Sphere", [0, 0.1, 0], [0.3, 0.3, 0.3], body),
            _part("Beak", "Cone", [0, 0.08, 0.19], [0.08, 0.1, 0.08], beak, rot=[90, 0, 0]),
            _part("EyeL", "Sphere", [-0.09, 0.14, 0.12], [0.05, 0.05, 0.05], "#111111"),
            _part("EyeR", "Sphere", [0.09, 0.14, 0.12], [0.05, 0.05, 0.05], "#111111")]),
        _bone("LegL", [-0.08, 0.16, 0], [_part("Leg", "Cylinder", [0, -0.08, 0], [0.04, 0.08, 0.04], leg)]),
        _bone("LegR", [0.08, 0.16, 0], [_part("Leg", "Cylinder", [0, -0.08, 0], [0.04, 0.08, 0.04], leg)]),
    ])
    return rig, _controller(["Rig/LegL", "Rig/LegR"], "Rig/Head", run_cycles=3, swing=45), (0.25, 0.8)


def pig():
    body = "#F4A7B9"
    rig = _bone("Rig", [0, 0, 0], [
        _part("Body", "Cube", [0, 0.55, 0], [0.75, 0.55, 1.1], body),
        _part("Tail", "Sphere", [0, 0.68, -0.58], [0.1, 0.1, 0.1], "#E88AA0"),
        _bone("Head", [0, 0.7, 0.6], [
            _part("Skull", "Cube", [0, 0, 0.1], [0.5, 0.45, 0.4], body),
            _part("Snout", "Cylinder", [0, -0.05, 0.33], [0.22, 0.05, 0.16], "#E07A93", rot=[90, 0, 0]),
            _part("EarL", "Cube", [-0.18, 0.26, 0.05], [0.14, 0.14, 0.05], "#E88AA0", rot=[0, 0, 20]),
            _part("EarR", "Cube", [0.18, 0.26, 0.05], [0.14, 0.14, 0.05], "#E88AA0", rot=[0, 0, -20]),
            _part("EyeL", "Sphere", [-0.12, 0.08, 0.31], [0.06, 0.06, 0.06], "#111111"),
            _part("EyeR", "Sphere", [0.12, 0.08, 0.31], [0.06, 0.06, 0.06], "#111111")]),
    ] + _quad_legs(0.25, 0.38, 0.3, "#E88AA0"))
    legs = ["Rig/LegFL", "Rig/LegFR", "Rig/LegBL", "Rig/LegBR"]
    return rig, _controller(legs, "Rig/Head"), (0.42, 1.1)


def goat():
    body, dark = "#E8E4DA", "#5B5047"
    rig = _bone("Rig", [0, 0, 0], [
        _part("Body", "Cube", [0, 0.8, 0], [0.5, 0.5, 0.95], body),
        _part("Tail", "Cube", [0, 0.98, -0.5], [0.08, 0.18, 0.08], body, rot=[-30, 0, 0]),
        _bone("Head", [0, 1.15, 0.5], [
            _part("Neck", "Cube", [0, -0.1, -0.05], [0.2, 0.35, 0.2], body, rot=[-25, 0, 0]),
            _part("Skull", "Cube", [0, 0.1, 0.12], [0.26, 0.28, 0.42], body),
            _part("HornL", "Cone", [-0.09, 0.32, 0.0], [0.06, 0.2, 0.06], dark, rot=[-35, 0, 0]),
            _part("HornR", "Cone", [0.09, 0.32, 0.0], [0.06, 0.2, 0.06], dark, rot=[-35, 0, 0]),
            _part("Beard", "Cone", [0, -0.1, 0.28], [0.08, 0.12, 0.08], "#BDB6A8", rot=[180, 0, 0]),
            _part("EyeL", "Sphere", [-0.14, 0.16, 0.22], [0.05, 0.05, 0.05], "#111111"),
            _part("EyeR", "Sphere", [0.14, 0.16, 0.22], [0.05, 0.05, 0.05], "#111111")]),
    ] + _quad_legs(0.17, 0.35, 0.55, dark, 0.1))
    legs = ["Rig/LegFL", "Rig/LegFR", "Rig/LegBL", "Rig/LegBR"]
    return rig, _controller(legs, "Rig/Head", swing=30), (0.35, 1.4)


def dog():
    body, dark = "#A86A3D", "#5E3A1E"
    rig = _bone("Rig", [0, 0, 0], [
        _part("Body", "Cube", [0, 0.55, 0], [0.4, 0.38, 0.85], body),
        _part("Tail", "Cylinder", [0, 0.75, -0.5], [0.06, 0.18, 0.06], body, rot=[-50, 0, 0]),
        _bone("Head", [0, 0.82, 0.45], [
            _part("Skull", "Cube", [0, 0.05, 0.05], [0.34, 0.32, 0.34], body),
            _part("Muzzle", "Cube", [0, -0.02, 0.26], [0.2, 0.16, 0.2], "#C8905E"),
            _part("Nose", "Sphere", [0, 0.04, 0.37], [0.07, 0.06, 0.06], "#111111"),
            _part("EarL", "Cube", [-0.17, 0.1, 0.02], [0.06, 0.24, 0.14], dark),
            _part("EarR", "Cube", [0.17, 0.1, 0.02], [0.06, 0.24, 0.14], dark),
            _part("EyeL", "Sphere", [-0.09, 0.12, 0.2], [0.05, 0.05, 0.05], "#111111"),
            _part("EyeR", "Sphere", [0.09, 0.12, 0.2], [0.05, 0.05, 0.05], "#111111")]),
    ] + _quad_legs(0.13, 0.3, 0.38, dark, 0.1))
    legs = ["Rig/LegFL", "Rig/LegFR", "Rig/LegBL", "Rig/LegBR"]
    return rig, _controller(legs, "Rig/Head", run_cycles=2.5, swing=40), (0.3, 1.0)


# (template, builder, voices, tuning): the default, an aggressive and a
# never-provoked variant are templates of their own over the same model.
CREATURES = [
    ("WanderChick", chick, ["chick_peep", "chick_cheep", "chick_trill"],
     {"maxHp": 40, "moveSpeed": 2.6, "meleeDamage": 4, "attackWhenProvoked": False, "fleeSpeedMultiplier": 2.0}),
    ("WanderPig", pig, ["pig_oink", "pig_grunt", "pig_snort"], {"maxHp": 120, "moveSpeed": 3.0}),
    ("WanderGoat", goat, ["goat_bleat", "goat_maa", "goat_snort"], {"maxHp": 100, "moveSpeed": 3.6, "meleeDamage": 14}),
    ("WanderDog", dog, ["dog_woof", "dog_bark", "dog_growl"], {"maxHp": 90, "moveSpeed": 4.2, "meleeDamage": 10}),
]
VARIANTS = [
    ("WanderDogAngry", "WanderDog", {"aggressiveMode": True, "aggressiveAcquireRadius": 30, "aggressiveChaseRadius": 45}),
    ("WanderGoatShy", "WanderGoat", {"attackWhenProvoked": False}),
]


# Obstacle casts and path searches skip the creatures' own layer (11) besides
# the ignore-casts layer (2): a cast from inside a creature's own capsule costs
# a penetration solve against it every time, and creatures push each other
# aside as bodies anyway.
CREATURE_OBSTACLE_LAYERS = ~((1 << 2) | (1 << 11))


def creature_doc(name, builder, voices, tuning):
    rig, animator, (radius, height) = builder()
    npc = {"type": "SimpleWanderNpcRigidbody", "animator": "Model", "voiceSource": ".", "voiceClips": voices,
           "obstacleLayers": CREATURE_OBSTACLE_LAYERS}
    npc.update(tuning)
    return {
        "comment": "A wandering creature, written by tools/make_catalogue.py (tools/creature_content.py).",
        "layer": "NPC",
        "components": [
            {"type": "Rigidbody", "mass": 8, "drag": 6, "angularDrag": 20, "friction": 0.2},
            {"type": "CapsuleCollider", "center": [0, height / 2, 0], "radius": radius, "height": height},
            {"type": "AudioSource", "spatialBlend": 1, "minDistance": 3, "maxDistance": 40},
            npc,
            {"type": "NetView"},
            {"type": "NetTransform"},
            {"type": "NpcStateSync"},
            {"type": "BlobShadow", "size": radius * 3},
        ],
        "children": [{"name": "Model", "components": [animator], "children": [rig]}],
    }


def duckling_doc():
    """The lighter creature on a capsule controller: no moods, no hit points."""
    rig, animator, (radius, height) = chick()
    for part in rig["children"]:
        if part["name"] in ("Body", "WingL", "WingR"):
            part["components"][0]["color"] = "#F4F1E6"
        if part["name"] == "Head":
            for p in part["children"]:
                if p["name"] == "Skull":
                    p["components"][0]["color"] = "#F4F1E6"
    return {
        "comment": "A wandering duckling on a capsule controller, written by tools/make_catalogue.py "
                   "(tools/creature_content.py).",
        "layer": "NPC",
        "components": [
            {"type": "CharacterController", "center": [0, height / 2, 0], "radius": radius, "height": height,
             "stepOffset": 0.2},
            {"type": "AudioSource", "spatialBlend": 1, "minDistance": 3, "maxDistance": 30},
            {"type": "SimpleWanderNpc", "animator": "Model", "moveSpeed": 2.4, "voiceSource": ".",
             "voiceClips": ["duck_quack", "duck_peep"]},
            {"type": "NetView"},
            {"type": "NetTransform", "syncVelocity": False},
            {"type": "BlobShadow", "size": radius * 3},
        ],
        "children": [{"name": "Model", "components": [animator], "children": [rig]}],
    }


def templates():
    docs = {}
    for name, builder, voices, tuning in CREATURES:
        docs[name] = creature_doc(name, builder, voices, tuning)
    docs["WanderDuckling"] = duckling_doc()
    for name, base, tuning in VARIANTS:
        docs[name] = {"comment": f"{base} with other moods, written by tools/make_catalogue.py.", "template": base,
                      "components": [dict({"type": "SimpleWanderNpcRigidbody"}, **tuning)]}
    return docs
