"""The working parts of a bodyguard template, for tools/make_catalogue.py.

A bodyguard walks with a character capsule, streams its placement and
carries the follower; its model is built from primitives. The guard rooster
is a burly rooster in a black suit and sunglasses.
"""

from fighter_layers import fighter_layers


def guard_parts(hp, damage, speed=8.0):
    return [
        {"type": "NetView"},
        {"type": "NetTransform", "syncVelocity": False},
        {"type": "CharacterController", "center": [0, 0.9, 0], "height": 1.8, "radius": 0.45,
         "slopeLimit": 45, "stepOffset": 0.35},
        {"type": "AudioSource", "spatialBlend": 1, "minDistance": 3, "maxDistance": 45, "clip": "guard_punch"},
        {"type": "Bodyguard", "hp": hp, "damagePerAttack": damage, "attackDist": 2.0, "speed": speed,
         "characterController": ".", "model": "Model", "hitAudio": ".", "hurtSound": "guard_hurt",
         "dieSound": "guard_die"},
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


def _bone(name, pos, children):
    return {"name": name, "position": pos, "children": children}


def _guard_animator(attack_period=0.9):
    """Idle, a heavy run, a one-two punch, a flinch and a fall, over the
    rooster's Rig bones."""
    legs = [{"bone": "Rig/LegL", "channel": "rotX", "amplitude": 45},
            {"bone": "Rig/LegR", "channel": "rotX", "amplitude": 45, "phase": 0.5}]
    clips = [
        {"name": "Idle", "duration": 2.0, "tracks": [
            {"bone": "Rig", "channel": "posY", "amplitude": 0.02, "cycles": 1},
            {"bone": "Rig/Head", "channel": "rotY", "amplitude": 12, "cycles": 1, "phase": 0.2},
            {"bone": "Rig/ArmL", "channel": "rotX", "amplitude": 4},
            {"bone": "Rig/ArmR", "channel": "rotX", "amplitude": 4, "phase": 0.5}]},
        {"name": "Run", "duration": 0.5, "tracks": legs + [
            {"bone": "Rig", "channel": "posY", "amplitude": 0.08, "cycles": 2},
            {"bone": "Rig", "channel": "rotX", "base": 10, "amplitude": 2, "cycles": 2},
            {"bone": "Rig/ArmL", "channel": "rotX", "amplitude": 40, "phase": 0.5},
            {"bone": "Rig/ArmR", "channel": "rotX", "amplitude": 40}]},
        # The right fist, then the left, lands within each swing.
        {"name": "Attack", "duration": attack_period, "tracks": [
            {"bone": "Rig/ArmR", "channel": "posZ", "shape": "pulse", "amplitude": 0.45},
            {"bone": "Rig/ArmR", "channel": "rotX", "shape": "pulse", "amplitude": -25},
            {"bone": "Rig/ArmL", "channel": "posZ", "amplitude": 0.25, "phase": 0.5},
            {"bone": "Rig", "channel": "rotY", "amplitude": 14},
            {"bone": "Rig", "channel": "rotX", "shape": "pulse", "amplitude": 8}]},
        {"name": "Hurt", "duration": 0.3, "loop": False, "tracks": [
            {"bone": "Rig", "channel": "rotX", "shape": "pulse", "amplitude": -14},
            {"bone": "Rig/Head", "channel": "rotX", "shape": "pulse", "amplitude": -20}]},
        {"name": "Die", "duration": 0.9, "loop": False, "tracks": [
            {"bone": "Rig", "channel": "rotX", "shape": "ramp", "amplitude": -85},
            {"bone": "Rig", "channel": "posY", "shape": "ramp", "amplitude": 0.25},
            {"bone": "Rig/ArmL", "channel": "rotZ", "shape": "ramp", "amplitude": 60},
            {"bone": "Rig/ArmR", "channel": "rotZ", "shape": "ramp", "amplitude": -60}]},
    ]
    return {"type": "Animator",
            "parameters": [{"name": "Attack", "kind": "bool"}, {"name": "Hurt", "kind": "trigger"}],
            "clips": clips,
            "layers": fighter_layers(["Idle", "Run", "Die"])}


def guard_rooster_model():
    """Faces +z: a broad white rooster in a black suit, white shirt, red tie
    and dark glasses, fists forward. The Animator poses the Rig's bones."""
    suit, shirt = "#1E1E24", "#F2F2F2"
    rig = _bone("Rig", [0, 0, 0], [
        _p("Body", "Sphere", [0, 0.95, 0], [1.05, 1.0, 0.95], suit),
        _p("Shirt", "Cube", [0, 1.15, 0.4], [0.34, 0.5, 0.12], shirt),
        _p("Tie", "Cube", [0, 1.1, 0.47], [0.1, 0.42, 0.05], "#C0392B"),
        _p("LapelL", "Cube", [0.16, 1.2, 0.43], [0.08, 0.4, 0.05], "#2C2C36", [0, 0, -15]),
        _p("LapelR", "Cube", [-0.16, 1.2, 0.43], [0.08, 0.4, 0.05], "#2C2C36", [0, 0, 15]),
        _bone("Head", [0, 1.45, 0.1], [
            _p("Skull", "Sphere", [0, 0.25, 0.02], [0.55, 0.55, 0.55], "#FAFAFA"),
            _p("Comb", "Cube", [0, 0.57, 0], [0.1, 0.22, 0.34], "#D32F2F"),
            _p("Beak", "Cube", [0, 0.19, 0.34], [0.16, 0.12, 0.22], "#F5A623"),
            _p("Wattle", "Sphere", [0, 0.05, 0.3], [0.1, 0.14, 0.08], "#D32F2F"),
            _p("GlassL", "Cube", [0.12, 0.31, 0.28], [0.18, 0.1, 0.04], "#0A0A0A", outline=False),
            _p("GlassR", "Cube", [-0.12, 0.31, 0.28], [0.18, 0.1, 0.04], "#0A0A0A", outline=False),
            _p("GlassBridge", "Cube", [0, 0.32, 0.29], [0.08, 0.03, 0.03], "#0A0A0A", outline=False)]),
        _bone("ArmL", [0.55, 1.15, 0.0], [
            _p("Arm", "Cube", [0, -0.1, 0.25], [0.2, 0.2, 0.6], suit, [-20, 0, 0]),
            _p("Fist", "Sphere", [0, -0.15, 0.58], [0.2, 0.2, 0.2], "#FAFAFA")]),
        _bone("ArmR", [-0.55, 1.15, 0.0], [
            _p("Arm", "Cube", [0, -0.1, 0.25], [0.2, 0.2, 0.6], suit, [-20, 0, 0]),
            _p("Fist", "Sphere", [0, -0.15, 0.58], [0.2, 0.2, 0.2], "#FAFAFA")]),
        _bone("LegL", [0.22, 0.44, 0], [_p("Leg", "Cube", [0, -0.22, 0], [0.14, 0.44, 0.14], "#F5A623")]),
        _bone("LegR", [-0.22, 0.44, 0], [_p("Leg", "Cube", [0, -0.22, 0], [0.14, 0.44, 0.14], "#F5A623")]),
    ])
    return {"name": "Model", "components": [_guard_animator()], "children": [rig]}
