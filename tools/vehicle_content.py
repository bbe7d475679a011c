"""The drivable vehicles of the catalogue, built from primitives: a car, a
motorbike, a jeep with a turret, a winged car, a helicopter, a plane and a
horse. Each carries its replicated view, its
body on raycast wheels, its seat, health bar, sensor volume and sounds.
Used by make_catalogue.py."""

WHEEL_DARK = "#1E1E1E"
HUB = "#D0D0D0"


def _part(name, mesh, pos, scale, color, rot=None, children=None):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color, "outline": True}]}
    if rot:
        o["rotation"] = rot
    if children:
        o["children"] = children
    return o


def _wheel(name, pos, radius, width, steer, drive):
    """A wheel pivot with its model: a tyre with a light hub and a spoke bar,
    so turning and steering show."""
    d = radius * 2
    model = {"name": "Model", "children": [
        _part("Tyre", "Cylinder", [0, 0, 0], [d, width / 2, d], WHEEL_DARK, [0, 0, 90]),
        _part("Hub", "Cylinder", [0, 0, 0], [d * 0.55, width / 2 + 0.02, d * 0.55], HUB, [0, 0, 90]),
        _part("Spoke", "Cube", [0, 0, 0], [width + 0.06, d * 0.9, d * 0.16], "#F5B041"),
    ]}
    return {"name": name, "position": pos, "components": [
        {"type": "VehicleWheel", "radius": radius, "width": width, "steer": steer, "drive": drive,
         "handBrake": drive}], "children": [model]}


def _vehicle(shop_component, kind, controller, hp, max_speed, body_parts, wheels, box, seat, hud_y,
             sensor_tag, sensor_size, mass=1200, cam=None, extra_components=(), extra_children=(), gun=None,
             engine_torque=None, extra_fields=None):
    front = [w for w in wheels if w[3]]
    back = [w for w in wheels if not w[3]]
    radius, width = wheels[0][1], wheels[0][2]
    car = {"type": controller, "vehicleType": kind, "maxHP": hp, "maxSpeed": max_speed,
           "PlayerPlacePivot": "Seat", "hudPivot": "HudPivot", "FumePivot": "Fume",
           "FrontWheels": "FrontWheels", "BackWheels": "BackWheels", "mainCollider": ".",
           "engineSound": ".", "expPoints": 10}
    if cam:
        car["camFollowSettings"] = cam
    if gun:
        car["gunController"] = gun
    if extra_fields:
        car.update(extra_fields)
    physics = {"type": "WheeledVehicle"}
    if engine_torque:
        physics["engineTorque"] = engine_torque
    children = [{"name": "Body", "children": body_parts},
                {"name": "Seat", "position": seat},
                {"name": "HudPivot", "position": [0, hud_y, 0]},
                {"name": "Fume", "position": [0, 0.3, box[2] / 2 - 0.3]},
                {"name": "FrontWheels", "children": [_wheel(*w[0:1], w[4], radius, width, True, False)
                                                     for w in front]},
                {"name": "BackWheels", "children": [_wheel(*w[0:1], w[4], radius, width, False, True)
                                                    for w in back]},
                {"name": "Sensor", "tag": sensor_tag, "layer": "Vehicles",
                 "components": [{"type": "BoxCollider", "isTrigger": True, "size": sensor_size}]},
                {"name": "HealthBar", "template": "VehicleHealthBar", "position": [0, hud_y + 0.3, 0]},
                {"name": "Screech", "components": [{"type": "AudioSource", "clip": "tyre_screech", "loop": True,
                                                    "spatialBlend": 1, "maxDistance": 25, "volume": 0}]}]
    children += list(extra_children)
    return {"comment": "A drivable vehicle of the catalogue, written by tools/vehicle_content.py.",
            "layer": "Vehicles",
            "components": [shop_component,
                           {"type": "NetView", "ownershipOption": "Takeover"},
                           {"type": "BoxCollider", "size": box},
                           {"type": "Rigidbody", "mass": mass, "centerOfMass": [0, -0.3, 0], "angularDrag": 0.3},
                           physics,
                           car,
                           {"type": "CarCloneAssist", "engineAudioSource": "."},
                           {"type": "SmoothMove"},
                           {"type": "AudioSource", "clip": "engine", "loop": True, "spatialBlend": 1,
                            "maxDistance": 12, "volume": 0.5},
                           {"type": "TyreMarks", "screech": "Screech"}] + list(extra_components),
            "children": children}


# The chase camera a little above and behind, looking slightly down at the car.
CHASE = {"height": 2.94, "diastance": 7.12, "angle": 8, "speedDistanceK": 0.5}


def _car_wheels(x, z, y=-0.35):
    # (name, radius, width, front, position)
    return [("WheelFL", 0.38, 0.3, True, [-x, y, z]), ("WheelFR", 0.38, 0.3, True, [x, y, z]),
            ("WheelBL", 0.38, 0.3, False, [-x, y, -z]), ("WheelBR", 0.38, 0.3, False, [x, y, -z])]


def sedan(shop_component, color):
    """An open-top car: the driver shows above the doors."""
    body = [_part("Chassis", "Cube", [0, 0, 0], [1.8, 0.6, 4.0], color),
            _part("Bonnet", "Cube", [0, 0.38, 1.15], [1.7, 0.16, 1.5], color),
            _part("Boot", "Cube", [0, 0.36, -1.55], [1.7, 0.12, 0.8], color),
            _part("Windscreen", "Cube", [0, 0.65, 0.35], [1.6, 0.5, 0.06], "#A9CCE3", [-20, 0, 0]),
            _part("SeatBack", "Cube", [0, 0.55, -0.85], [0.7, 0.6, 0.15], "#4A235A"),
            _part("LampL", "Sphere", [-0.6, 0.1, 2.0], [0.3, 0.2, 0.1], "#FFF9C4"),
            _part("LampR", "Sphere", [0.6, 0.1, 2.0], [0.3, 0.2, 0.1], "#FFF9C4")]
    return _vehicle(shop_component, "Car", "CarController", 300, 22, body, _car_wheels(0.9, 1.3),
                    [1.8, 0.6, 4.0], [0, 0.2, -0.45], 2.0, "CarSensTrigger", [3.4, 2.0, 5.4], cam=CHASE)


def jeep(shop_component, color):
    """A jeep with a rocket turret behind the driver."""
    body = [_part("Chassis", "Cube", [0, 0, 0], [1.9, 0.7, 3.8], color),
            _part("Bonnet", "Cube", [0, 0.42, 1.2], [1.8, 0.16, 1.3], color),
            _part("Windscreen", "Cube", [0, 0.7, 0.45], [1.7, 0.5, 0.06], "#A9CCE3", [-10, 0, 0]),
            _part("RollBar", "Cube", [0, 0.9, -0.9], [1.8, 0.1, 0.1], "#2C3E50")]
    turret = {"name": "Turret", "position": [0, 0.7, -1.3], "components": [
        {"type": "TankGun", "bulletPivots": ["Turret/Muzzle"],
         "gunInfoOverrided": {"gunId": "JeepTurret", "bulletType": "Missile_1",
                              "gunParams": [{"damage": 45, "damagePerSecond": 45, "firerate": 1.5,
                                             "accurancy": 0.95}]}},
        {"type": "AudioSource", "spatialBlend": 1}],
        "children": [_part("Base", "Cylinder", [0, 0.1, 0], [0.8, 0.1, 0.8], "#34495E"),
                     _part("Barrel", "Cylinder", [0, 0.35, 0.6], [0.22, 0.6, 0.22], "#2C3E50", [90, 0, 0]),
                     {"name": "Muzzle", "position": [0, 0.35, 1.25]}]}
    return _vehicle(shop_component, "Car", "CarController", 450, 18, body, _car_wheels(0.95, 1.25, -0.4),
                    [1.9, 0.7, 3.8], [0, 0.25, -0.2], 2.3, "CarSensTrigger", [3.5, 2.2, 5.2],
                    mass=1500, extra_children=[turret], gun="Turret", engine_torque=600, cam=CHASE)


def moto(shop_component, color):
    """A motorbike: two wheels in line, held upright by the physics."""
    body = [_part("Frame", "Cube", [0, 0.1, 0], [0.35, 0.4, 1.6], color),
            _part("Tank", "Sphere", [0, 0.4, 0.3], [0.45, 0.3, 0.7], color),
            _part("Saddle", "Cube", [0, 0.35, -0.35], [0.35, 0.12, 0.7], "#1B2631"),
            _part("Bars", "Cube", [0, 0.75, 0.75], [0.9, 0.06, 0.06], "#AAB7B8"),
            _part("Fork", "Cube", [0, 0.3, 0.95], [0.1, 0.8, 0.1], "#AAB7B8", [-20, 0, 0])]
    # Two pairs of narrow wheels close together keep the bike standing on
    # the car physics; the pair reads as one wheel.
    wheels = [("WheelF", 0.36, 0.2, True, [-0.06, -0.25, 1.05]), ("WheelF2", 0.36, 0.2, True, [0.06, -0.25, 1.05]),
              ("WheelB", 0.36, 0.2, False, [-0.06, -0.25, -0.9]), ("WheelB2", 0.36, 0.2, False, [0.06, -0.25, -0.9])]
    return _vehicle(shop_component, "Moto", "MotoController", 150, 26, body, wheels, [0.5, 0.5, 2.0],
                    [0, 0.1, -0.35], 1.6, "MotoSensTrigger", [2.0, 2.0, 3.0], mass=300,
                    cam={"height": 2.4, "diastance": 5.5, "angle": 0, "speedDistanceK": 0.5}, engine_torque=220)


def heli(shop_component, color):
    """A helicopter: a round cabin with the pilot under a clear canopy, a
    tail boom with its fin, skids and a rotor that spins while it flies."""
    body = [_part("Cabin", "Sphere", [0, 0.3, 0.2], [2.0, 1.7, 2.8], color),
            _part("Canopy", "Sphere", [0, 0.75, 0.9], [1.5, 1.0, 1.4], "#AED6F1"),
            _part("Boom", "Cylinder", [0, 0.45, -2.3], [0.4, 1.5, 0.4], color, [90, 0, 0]),
            _part("Fin", "Cube", [0, 0.95, -3.7], [0.12, 1.0, 0.7], "#1B2631"),
            _part("SkidL", "Cube", [-0.8, -0.75, 0.1], [0.12, 0.12, 2.8], "#2C3E50"),
            _part("SkidR", "Cube", [0.8, -0.75, 0.1], [0.12, 0.12, 2.8], "#2C3E50")]
    rotor = {"name": "Rotor", "position": [0, 1.35, 0.2], "components": [{"type": "RotateObjest", "angles": [0, 900, 0]}],
             "children": [_part("BladeA", "Cube", [0, 0, 0], [7.5, 0.05, 0.35], "#1B2631"),
                          _part("BladeB", "Cube", [0, 0, 0], [0.35, 0.05, 7.5], "#1B2631"),
                          _part("Mast", "Cylinder", [0, -0.2, 0], [0.2, 0.2, 0.2], "#7F8C8D")]}
    return {"comment": "A helicopter of the catalogue, written by tools/vehicle_content.py.",
            "layer": "Vehicles",
            "components": [shop_component,
                           {"type": "NetView", "ownershipOption": "Takeover"},
                           {"type": "BoxCollider", "size": [2.0, 1.6, 3.0], "center": [0, 0.1, 0.2]},
                           {"type": "Rigidbody", "mass": 900, "useGravity": False, "angularDrag": 2,
                            "constraints": 80},
                           {"type": "HelicopterController", "vehicleType": "Heli", "maxHP": 250,
                            "PlayerPlacePivot": "Seat", "hudPivot": "HudPivot", "FumePivot": "Fume",
                            "heliBody": "Body", "camPivot": "CamPivot", "rotor": "Body/Rotor",
                            "HelicopterSound": "."},
                           {"type": "NetTransform"},
                           {"type": "AudioSource", "clip": "rotor", "loop": True, "spatialBlend": 1,
                            "maxDistance": 30, "volume": 0.7}],
            "children": [{"name": "Body", "children": body + [rotor]},
                         {"name": "Seat", "position": [0, -0.4, 0.6]},
                         {"name": "HudPivot", "position": [0, 2.2, 0]},
                         {"name": "Fume", "position": [0, 0.8, -0.6]},
                         {"name": "CamPivot", "position": [0, 3.2, -9.5], "rotation": [12, 0, 0]},
                         {"name": "Sensor", "tag": "HeliSensTrigger", "layer": "Vehicles",
                          "components": [{"type": "BoxCollider", "isTrigger": True, "size": [4, 3, 6]}]},
                         {"name": "HealthBar", "template": "VehicleHealthBar", "position": [0, 2.5, 0]}]}


def horse(shop_component, color):
    """A horse on a walking capsule, with legs that swing as it runs."""
    dark = "#3E2723"
    legs = []
    for i, (x, z) in enumerate(((-0.28, 0.75), (0.28, 0.75), (-0.28, -0.75), (0.28, -0.75))):
        legs.append({"name": f"Leg{i}", "position": [x, 1.05, z],
                     "children": [_part("Shank", "Cube", [0, -0.5, 0], [0.2, 1.0, 0.22], color),
                                  _part("Hoof", "Cube", [0, -1.0, 0.03], [0.24, 0.12, 0.3], dark)]})
    body = [_part("Torso", "Cube", [0, 1.35, 0], [0.8, 0.75, 2.0], color),
            _part("Neck", "Cube", [0, 1.85, 0.95], [0.35, 0.9, 0.4], color, [-35, 0, 0]),
            _part("Head", "Cube", [0, 2.25, 1.35], [0.35, 0.35, 0.75], color),
            _part("Mane", "Cube", [0, 2.05, 0.85], [0.12, 0.7, 0.25], dark, [-35, 0, 0]),
            _part("Tail", "Cube", [0, 1.35, -1.15], [0.12, 0.7, 0.15], dark, [25, 0, 0]),
            _part("Saddle", "Cube", [0, 1.76, -0.1], [0.85, 0.12, 0.7], "#7B241C")]
    return {"comment": "A horse of the catalogue, written by tools/vehicle_content.py.",
            "layer": "Vehicles",
            "components": [shop_component,
                           {"type": "NetView", "ownershipOption": "Takeover"},
                           {"type": "CharacterController", "height": 2.2, "radius": 0.6, "center": [0, 1.1, 0]},
                           {"type": "DamageReciver2"},
                           {"type": "HorseController", "vehicleType": "Horse", "maxHP": 150,
                            "PlayerPlacePivot": "Seat", "hudPivot": "HudPivot", "FumePivot": "HudPivot",
                            "legs": [f"Legs/Leg{i}" for i in range(4)], "hoofSound": "."},
                           {"type": "NetTransform"},
                           {"type": "AudioSource", "spatialBlend": 1, "maxDistance": 20, "volume": 0.7}],
            "children": [{"name": "Body", "children": body},
                         {"name": "Legs", "children": legs},
                         {"name": "Seat", "position": [0, 1.35, -0.1]},
                         {"name": "HudPivot", "position": [0, 3.0, 0]},
                         {"name": "Sensor", "tag": "HorseSensTrigger", "layer": "Vehicles",
                          "components": [{"type": "BoxCollider", "isTrigger": True, "size": [2.5, 2.5, 3.5],
                                          "center": [0, 1.2, 0]}]},
                         {"name": "HealthBar", "template": "VehicleHealthBar", "position": [0, 3.2, 0]}]}


def _propeller(pos, length, speed):
    """A two-bladed propeller that turns about the nose while it runs."""
    return {"name": "Prop", "position": pos, "components": [{"type": "RotateObjest", "angles": [0, 0, speed]}],
            "children": [_part("Spinner", "Sphere", [0, 0, 0.05], [0.32, 0.32, 0.4], "#ECF0F1"),
                         _part("BladeA", "Cube", [0, 0, 0], [length, 0.16, 0.05], "#1B2631"),
                         _part("BladeB", "Cube", [0, 0, 0], [0.16, length, 0.05], "#1B2631")]}


def plane_car(shop_component, color):
    """A little winged car: stub wings and a tail fin on a car body, a
    propeller on the nose that turns while someone sits in it. It drives
    like a car."""
    body = [_part("Chassis", "Cube", [0, 0, 0], [1.6, 0.6, 3.8], color),
            _part("Nose", "Sphere", [0, 0.1, 1.85], [1.4, 0.6, 0.8], color),
            _part("Cockpit", "Sphere", [0, 0.55, -0.2], [1.1, 0.7, 1.6], "#AED6F1"),
            _part("WingL", "Cube", [-1.6, 0.1, 0.1], [1.8, 0.08, 1.1], "#F5F5F5"),
            _part("WingR", "Cube", [1.6, 0.1, 0.1], [1.8, 0.08, 1.1], "#F5F5F5"),
            _part("Fin", "Cube", [0, 0.75, -1.7], [0.1, 0.9, 0.6], "#F5F5F5"),
            _part("Tailplane", "Cube", [0, 0.35, -1.75], [1.6, 0.06, 0.45], "#F5F5F5"),
            _propeller([0, 0.1, 2.3], 1.6, 1200)]
    return _vehicle(shop_component, "Car", "PlaneCarController", 250, 20, body, _car_wheels(0.85, 1.25),
                    [1.6, 0.6, 3.8], [0, 0.2, -0.3], 2.0, "CarSensTrigger", [3.6, 2.0, 5.2], mass=900, cam=CHASE,
                    extra_fields={"rotor": "Body/Prop"})


def plane(shop_component, color):
    """A propeller plane: a round fuselage with its nose cone, a straight
    wing, a tail with its fin, the pilot under an open canopy and a tricycle
    gear it rolls on. Its origin is the gear's height above the ground."""
    trim = "#C0392B"
    body = [_part("Fuselage", "Cylinder", [0, 0, 0], [1.1, 2.9, 1.1], color, [90, 0, 0]),
            _part("Cowl", "Sphere", [0, 0, 2.9], [1.1, 1.1, 1.2], trim),
            _part("TailCone", "Cone", [0, 0.05, -3.6], [0.8, 1.0, 0.8], color, [-90, 0, 0]),
            _part("Wing", "Cube", [0, -0.15, 0.6], [10.0, 0.14, 1.7], color),
            _part("WingTipL", "Cube", [-4.9, -0.1, 0.6], [0.35, 0.16, 1.72], trim),
            _part("WingTipR", "Cube", [4.9, -0.1, 0.6], [0.35, 0.16, 1.72], trim),
            _part("Tailplane", "Cube", [0, 0.15, -3.5], [3.6, 0.1, 0.9], color),
            _part("Fin", "Cube", [0, 0.85, -3.55], [0.12, 1.4, 0.9], trim),
            _part("Windscreen", "Cube", [0, 0.6, 1.0], [0.8, 0.4, 0.06], "#AED6F1", [-25, 0, 0]),
            _part("StrutL", "Cube", [-1.0, -0.55, 0.4], [0.08, 0.7, 0.08], "#2C3E50"),
            _part("StrutR", "Cube", [1.0, -0.55, 0.4], [0.08, 0.7, 0.08], "#2C3E50"),
            _part("StrutN", "Cube", [0, -0.55, 2.5], [0.08, 0.7, 0.08], "#2C3E50"),
            _part("WheelL", "Cylinder", [-1.0, -0.78, 0.4], [0.44, 0.1, 0.44], WHEEL_DARK, [0, 0, 90]),
            _part("WheelR", "Cylinder", [1.0, -0.78, 0.4], [0.44, 0.1, 0.44], WHEEL_DARK, [0, 0, 90]),
            _part("WheelN", "Cylinder", [0, -0.8, 2.5], [0.4, 0.08, 0.4], WHEEL_DARK, [0, 0, 90]),
            _propeller([0, 0, 3.5], 2.4, 1500)]
    return {"comment": "A plane of the catalogue, written by tools/vehicle_content.py.",
            "layer": "Vehicles",
            "components": [shop_component,
                           {"type": "NetView", "ownershipOption": "Takeover"},
                           {"type": "BoxCollider", "size": [1.2, 1.2, 7.0], "center": [0, 0, -0.2]},
                           {"type": "BoxCollider", "size": [10.0, 0.2, 1.7], "center": [0, -0.15, 0.6]},
                           # The gear: it slides on the runway, the flight keeps it rolling straight.
                           {"type": "BoxCollider", "size": [2.2, 0.3, 2.6], "center": [0, -0.85, 1.3]},
                           {"type": "Rigidbody", "mass": 800, "friction": 0.02, "angularDrag": 1,
                            "centerOfMass": [0, -0.3, 0.6]},
                           {"type": "PlaneController", "vehicleType": "Plane", "maxHP": 250,
                            "PlayerPlacePivot": "Seat", "hudPivot": "HudPivot", "FumePivot": "Fume",
                            "propeller": "Body/Prop", "engineSound": ".", "gearHeight": 1.0,
                            "camFollowSettings": {"height": 3.0, "diastance": 11.0, "angle": 8,
                                                  "speedDistanceK": 0.5}},
                           {"type": "NetTransform"},
                           {"type": "AudioSource", "clip": "propeller", "loop": True, "spatialBlend": 1,
                            "maxDistance": 40, "volume": 0.6}],
            "children": [{"name": "Body", "children": body},
                         {"name": "Seat", "position": [0, 0.1, 0.2]},
                         {"name": "HudPivot", "position": [0, 2.0, 0]},
                         {"name": "Fume", "position": [0, 0.3, 2.6]},
                         {"name": "Sensor", "tag": "PlaneSensTrigger", "layer": "Vehicles",
                          "components": [{"type": "BoxCollider", "isTrigger": True, "size": [11, 3, 8]}]},
                         {"name": "HealthBar", "template": "VehicleHealthBar", "position": [0, 2.3, 0]}]}


DRIVABLE = {"Sedan": sedan, "Jeep": jeep, "Moto": moto, "Heli": heli, "Horse": horse, "Plane": plane,
            "PlaneCar": plane_car}


def vehicle_doc(vid, shop_component, color):
    """The template of a catalogue vehicle; None for kinds not drivable yet."""
    make = DRIVABLE.get(vid)
    return make(shop_component, color) if make else None
