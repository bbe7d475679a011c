"""The working parts of a bodyguard template, for tools/make_catalogue.py.

A bodyguard walks with a character capsule, streams its placement and
carries the follower; its model is built from primitives. The guard rooster
is a burly rooster in a black suit and sunglasses.
"""


def guard_parts(hp, damage, speed=8.0):
    return [
        {"type": "NetView"},
        {"type": "NetTransform", "syncVelocity": False},
        {"type": "CharacterController", "center": [0, 0.9, 0], "height": 1.8, "radius": 0.45,
         "slopeLimit": 45, "stepOffset": 0.35},
        {"type": "Bodyguard", "hp": hp, "damagePerAttack": damage, "attackDist": 2.0, "speed": speed,
         "characterController": ".", "model": "Model"},
    ]


def hit_body(radius=0.5, y=0.9):
    return {"name": "HitBody", "layer": "Player", "tag": "BodyPart", "position": [0, y, 0],
            "components": [{"type": "SphereCollider", "radius": radius},
                           {"type": "BodyPartDmgReceiver", "bodyPart": 0, "damageMultiplier": 1}]}


def _p(name, mesh, pos, scale, color, rot=None, outline=True):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color, "outline": outline}]}
    if rot:
        o["rotation"] = rot
    return o


def guard_rooster_model():
    """Faces +z: a broad white rooster in a black suit, white shirt, red tie
    and dark glasses, fists forward."""
    suit, shirt = "#1E1E24", "#F2F2F2"
    return {"name": "Model", "children": [
        _p("Body", "Sphere", [0, 0.95, 0], [1.05, 1.0, 0.95], suit),
        _p("Shirt", "Cube", [0, 1.15, 0.4], [0.34, 0.5, 0.12], shirt),
        _p("Tie", "Cube", [0, 1.1, 0.47], [0.1, 0.42, 0.05], "#C0392B"),
        _p("LapelL", "Cube", [0.16, 1.2, 0.43], [0.08, 0.4, 0.05], "#2C2C36", [0, 0, -15]),
        _p("LapelR", "Cube", [-0.16, 1.2, 0.43], [0.08, 0.4, 0.05], "#2C2C36", [0, 0, 15]),
        _p("Head", "Sphere", [0, 1.7, 0.12], [0.55, 0.55, 0.55], "#FAFAFA"),
        _p("Comb", "Cube", [0, 2.02, 0.1], [0.1, 0.22, 0.34], "#D32F2F"),
        _p("Beak", "Cube", [0, 1.64, 0.44], [0.16, 0.12, 0.22], "#F5A623"),
        _p("Wattle", "Sphere", [0, 1.5, 0.4], [0.1, 0.14, 0.08], "#D32F2F"),
        _p("GlassL", "Cube", [0.12, 1.76, 0.38], [0.18, 0.1, 0.04], "#0A0A0A", outline=False),
        _p("GlassR", "Cube", [-0.12, 1.76, 0.38], [0.18, 0.1, 0.04], "#0A0A0A", outline=False),
        _p("GlassBridge", "Cube", [0, 1.77, 0.39], [0.08, 0.03, 0.03], "#0A0A0A", outline=False),
        _p("ArmL", "Cube", [0.55, 1.05, 0.25], [0.2, 0.2, 0.6], suit, [-20, 0, 0]),
        _p("ArmR", "Cube", [-0.55, 1.05, 0.25], [0.2, 0.2, 0.6], suit, [-20, 0, 0]),
        _p("FistL", "Sphere", [0.55, 1.0, 0.58], [0.2, 0.2, 0.2], "#FAFAFA"),
        _p("FistR", "Sphere", [-0.55, 1.0, 0.58], [0.2, 0.2, 0.2], "#FAFAFA"),
        _p("LegL", "Cube", [0.22, 0.22, 0], [0.14, 0.44, 0.14], "#F5A623"),
        _p("LegR", "Cube", [-0.22, 0.22, 0], [0.14, 0.44, 0.14], "#F5A623"),
    ]}
