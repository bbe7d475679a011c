"""The weapons' own content, used by tools/make_catalogue.py: each weapon's
model from primitives, muzzles and muzzle flash, and its kind and magazine;
the projectile, effect and pickup templates the weapon pool and the pickup
generator take copies of."""


def _part(name, mesh, pos, scale, color, rot=None, unlit=False):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color, "outline": not unlit}]}
    if unlit:
        o["components"][0]["unlit"] = True
    if rot:
        o["rotation"] = rot
    return o


def _flash(color="#FFD54A"):
    # Small and slow: the particles stay where they were let go while the
    # gun kicks on, so a big fast burst floats off the barrel in first person.
    return {"name": "Flash", "components": [{
        "type": "ParticleSystem", "looping": False, "playOnAwake": False, "duration": 0.05, "emissionRate": 0,
        "burstCount": 10, "startLifetime": 0.07, "startSpeed": 1.2, "startSize": 0.16, "endSizeScale": 0.3,
        "startColor": color, "endColor": "#FF600000", "coneAngle": 25, "additive": True}],
        "children": [dict(_part("Core", "Sphere", [0, 0, 0.04], [0.07, 0.07, 0.12], color, None, True),
                          active=False)]}


def _muzzle(name, z, x=0.0, y=0.0, flash=True, color="#FFD54A"):
    m = {"name": name, "position": [x, y, z]}
    if flash:
        m["children"] = [_flash(color)]
    return m


# id: kind, fields, model parts, muzzles [(x, y, z)], flash colour
WEAPON_KINDS = {
    "Pistol": ("BaseWeaponScript", {"MAX_AMMO": 12, "shootDuration": 0.25},
               [("Grip", "Cube", [0, -0.07, 0.02], [0.05, 0.12, 0.06], "#2B2B2B"),
                ("Slide", "Cube", [0, 0, 0.1], [0.06, 0.06, 0.24], "#5A5A5A")], [(0, 0, 0.24)], "#FFD54A"),
    "Shotgun": ("BaseWeaponScript", {"MAX_AMMO": 6, "shootDuration": 0.6, "shootType": 1},
                [("Stock", "Cube", [0, -0.02, -0.05], [0.07, 0.09, 0.2], "#7B4A22"),
                 ("BarrelL", "Cylinder", [-0.035, 0.02, 0.25], [0.035, 0.2, 0.035], "#3A3A3A", [90, 0, 0]),
                 ("BarrelM", "Cylinder", [0, 0.055, 0.25], [0.035, 0.2, 0.035], "#3A3A3A", [90, 0, 0]),
                 ("BarrelR", "Cylinder", [0.035, 0.02, 0.25], [0.035, 0.2, 0.035], "#3A3A3A", [90, 0, 0])],
                [(-0.035, 0.02, 0.46), (0, 0.055, 0.46), (0.035, 0.02, 0.46)], "#FFB03A"),
    "AK": ("BaseWeaponScript", {"MAX_AMMO": 50, "shootDuration": 0.1, "isLoopSound": False, "isLoopShooting": True,
                                "animIndex": 1, "shootClip": "rifle_shot"},
           [("Body", "Cube", [0, 0, 0.12], [0.06, 0.08, 0.42], "#2A2A2A"),
            ("Stock", "Cube", [0, -0.02, -0.15], [0.05, 0.08, 0.18], "#9A5B2A"),
            ("Mag", "Cube", [0, -0.1, 0.14], [0.045, 0.14, 0.07], "#9A5B2A", [-15, 0, 0]),
            ("Barrel", "Cylinder", [0, 0.01, 0.42], [0.025, 0.12, 0.025], "#111111", [90, 0, 0])],
           [(0, 0.01, 0.55)], "#FFE066"),
    "Sniper": ("SniperRifle", {"MAX_AMMO": 5, "shootDuration": 1.0, "hasSniperMode": True},
               [("Body", "Cube", [0, 0, 0.1], [0.05, 0.07, 0.5], "#3E5B3A"),
                ("Scope", "Cylinder", [0, 0.07, 0.12], [0.04, 0.12, 0.04], "#111111", [90, 0, 0]),
                ("Barrel", "Cylinder", [0, 0.01, 0.5], [0.02, 0.2, 0.02], "#111111", [90, 0, 0])],
               [(0, 0.01, 0.72)], "#FFFFFF"),
    "RocketLauncher": ("MiniRPG", {"MAX_AMMO": 3, "shootDuration": 0.8},
                       [("Tube", "Cylinder", [0, 0.02, 0.1], [0.1, 0.38, 0.1], "#556B2F", [90, 0, 0]),
                        ("Grip", "Cube", [0, -0.08, 0.05], [0.04, 0.1, 0.05], "#2B2B2B")],
                       [(0, 0.02, 0.5)], "#FF8A3A"),
    "GrenadeGun": ("ArmGrenadeLauncher", {"MAX_AMMO": 4, "shootDuration": 0.8, "shootBtnMode": 1},
                   [("Drum", "Cylinder", [0, 0, 0.08], [0.14, 0.08, 0.14], "#6D4C41", [90, 0, 0]),
                    ("Barrel", "Cylinder", [0, 0.02, 0.26], [0.07, 0.14, 0.07], "#37474F", [90, 0, 0])],
                   [(0, 0.02, 0.42)], "#FFB03A"),
    "Bow": ("Bow", {"MAX_AMMO": 99, "shootDuration": 0.6, "damagePerHit": 30},
            [("Limb", "Cube", [0, 0, 0.1], [0.03, 0.6, 0.04], "#8D5A2B"),
             ("String", "Cube", [0, 0, 0.02], [0.005, 0.58, 0.005], "#F5F5F5")], [(0, 0, 0.2)], None),
    "Blaster": ("BaseWeaponScript", {"MAX_AMMO": 30, "shootDuration": 0.15, "shootType": 2},
                [("Body", "Sphere", [0, 0, 0.1], [0.12, 0.1, 0.3], "#1E88E5"),
                 ("FinL", "Cube", [-0.08, 0, 0.2], [0.03, 0.03, 0.2], "#90CAF9"),
                 ("FinR", "Cube", [0.08, 0, 0.2], [0.03, 0.03, 0.2], "#90CAF9")],
                [(-0.08, 0, 0.32), (0.08, 0, 0.32)], "#4FC3F7"),
    "SoapGun": ("BaseWeaponScript", {"MAX_AMMO": 40, "shootDuration": 0.12},
                [("Tank", "Sphere", [0, 0.05, 0.05], [0.14, 0.14, 0.14], "#F48FB1"),
                 ("Nozzle", "Cylinder", [0, 0, 0.2], [0.04, 0.1, 0.04], "#EC407A", [90, 0, 0])],
                [(0, 0, 0.31)], "#F8BBD0"),
    "Flamethrower": ("FlameThrowerGun", {"MAX_AMMO": 100, "shootDuration": 0.1, "isLoopShooting": True,
                                         "animIndex": 1, "attackDist": 5},
                     [("Tank", "Cylinder", [0, -0.02, 0.0], [0.12, 0.12, 0.12], "#C62828"),
                      ("Pipe", "Cylinder", [0, 0.02, 0.22], [0.035, 0.18, 0.035], "#424242", [90, 0, 0])],
                     [(0, 0.02, 0.42)], None),
    "Bat": ("MeleeSword", {"MAX_AMMO": 99, "shootDuration": 0.45, "damagePerHit": 25},
            [("Blade", "Cube", [0, 0, 0.3], [0.03, 0.07, 0.6], "#CFD8DC"),
             ("Guard", "Cube", [0, 0, 0.0], [0.16, 0.03, 0.03], "#8D6E63")], [(0, 0, 0.1)], None),
    "BoxingGloves": ("BoxingGloves", {"MAX_AMMO": 99, "shootDuration": 0.35, "damagePerHit": 15},
                     [("Glove", "Sphere", [0, 0, 0.08], [0.18, 0.16, 0.2], "#D32F2F")], [(0, 0, 0.1)], None),
    "Chainsaw": ("Chainsaw", {"MAX_AMMO": 99, "shootDuration": 0.3, "damagePerHit": 20, "isLoopShooting": True},
                 [("Motor", "Cube", [0, 0, 0.0], [0.1, 0.12, 0.16], "#FBC02D"),
                  ("Bar", "Cube", [0, 0, 0.28], [0.025, 0.07, 0.4], "#9E9E9E")], [(0, 0, 0.1)], None),
}


# Third-person presets a weapon brings while in hand (distance 0: keep the
# character's): the scoped rifle sits closer over the shoulder, the rocket
# launcher stands back to see where it lands.
CAMERA_PRESETS = {
    "Sniper": [{"normalDistanceFromPivotToCamera": 2.0, "pivotShoulderLength": 0.75, "pivotHeight": 1.65, "mode": 0}],
    "RocketLauncher": [{"normalDistanceFromPivotToCamera": 4.2, "pivotShoulderLength": 0.7, "pivotHeight": 1.8,
                        "mode": 0}],
}


def projectiles_per_shot(wid):
    """How many projectiles one pull of the trigger makes: every muzzle at once
    for a gun that fires them all together (shootType 1), else one."""
    _, fields, _, muzzles, _ = WEAPON_KINDS[wid]
    return len(muzzles) if fields.get("shootType") == 1 else 1


def weapon_doc(wid, shop_component):
    kind, fields, parts, muzzles, flash = WEAPON_KINDS[wid]
    names = ["Muzzle"] if len(muzzles) == 1 else ["Muzzle%d" % i for i in range(len(muzzles))]
    comp = {"type": kind, "bulletPivots": names, "shootSound": ".", "fpsCameraPivot": "FpsPivot"}
    comp.update(fields)
    if flash:
        comp["muzzleFlashes"] = [n + "/Flash" for n in names]
    children = [_part(p[0], p[1], p[2], p[3], p[4], p[5] if len(p) > 5 else None) for p in parts]
    children += [_muzzle(n, m[2], m[0], m[1], flash is not None, flash or "#FFFFFF") for n, m in zip(names, muzzles)]
    children.append({"name": "FpsPivot", "position": [-0.18, 0.16, -0.35]})
    if kind == "FlameThrowerGun":
        children.append({"name": "Flame", "position": muzzles[0], "components": [{
            "type": "ParticleSystem", "looping": True, "playOnAwake": False, "emissionRate": 90,
            "startLifetime": 0.45, "startSpeed": 11, "startSize": 0.35, "endSizeScale": 3,
            "startColor": "#FFB030", "endColor": "#FF200000", "coneAngle": 9, "additive": True}]})
        comp["fireFlameAttack"] = "Flame"
    comps = [shop_component, comp, {"type": "AudioSource", "spatialBlend": 1}]
    if wid in CAMERA_PRESETS:
        comps.append({"type": "TPSCamSettingsList", "settings": CAMERA_PRESETS[wid]})
    return {"comment": "A weapon of the catalogue, written by tools/make_catalogue.py.",
            "components": comps,
            "children": children}


def _particles(color, end, burst, life, speed, size, cone=60, gravity=0.0, grow=1.0, additive=True):
    return {"type": "ParticleSystem", "looping": False, "playOnAwake": True, "duration": 0.1, "emissionRate": 0,
            "burstCount": burst, "startLifetime": life, "startSpeed": speed, "startSize": size, "endSizeScale": grow,
            "startColor": color, "endColor": end, "coneAngle": cone, "gravityModifier": gravity, "additive": additive}


def _bullet(kind, extra, model, layer="Projectile", body=None, collider=None, audio=False):
    comps = [dict({"type": kind}, **extra)]
    if body is not None:
        comps.append(dict({"type": "Rigidbody"}, **body))
    if collider is not None:
        comps.append(collider)
    if audio:
        comps.append({"type": "AudioSource", "spatialBlend": 1})
        comps[0]["audioSource"] = "."
    return {"comment": "A pooled projectile, written by tools/make_catalogue.py.", "layer": layer,
            "components": comps, "children": model}


def pool_templates():
    """(name, document) of every template the weapon pool and the pickups use."""
    t = {}
    tracer = {"name": "Tracer", "components": [{"type": "TrailRenderer", "time": 0.08, "startWidth": 0.05,
                                                "endWidth": 0.0, "startColor": "#FFE9A0", "endColor": "#FFE9A000"}]}
    t["GunBullet"] = _bullet("GunBullet", {"speed": 160, "lifeTime": 2, "tr": "Tracer", "targetLayers": -5},
                             [_part("Core", "Capsule", [0, 0, 0], [0.04, 0.04, 0.35], "#FFF3B0", [90, 0, 0], True),
                              tracer])
    t["BlasterBullet"] = _bullet("GunBullet", {"speed": 90, "lifeTime": 2, "bulletType": "BlasterBullet", "targetLayers": -5},
                                 [_part("Bolt", "Capsule", [0, 0, 0], [0.08, 0.08, 0.5], "#4FC3F7", [90, 0, 0], True)])
    t["Arrow"] = _bullet("Arrow", {"speed": 45, "lifeTime": 2, "bulletType": "Arrow", "makesHole": False,
                                   "recycleDelay": 3},
                         [_part("Shaft", "Cylinder", [0, 0, 0], [0.02, 0.3, 0.02], "#8D5A2B", [90, 0, 0]),
                          _part("Tip", "Cone", [0, 0, 0.32], [0.05, 0.06, 0.05], "#9E9E9E", [90, 0, 0])])
    t["Missile"] = _bullet("Missile", {"speed": 35, "lifeTime": 4, "bulletType": "Missile_1", "targetLayers": -5},
                           [_part("Body", "Cylinder", [0, 0, 0], [0.09, 0.2, 0.09], "#6B8E23", [90, 0, 0]),
                            _part("Nose", "Cone", [0, 0, 0.24], [0.09, 0.09, 0.09], "#C62828", [90, 0, 0]),
                            {"name": "Smoke", "position": [0, 0, -0.25], "rotation": [0, 180, 0], "components": [
                                dict(_particles("#DDDDDDAA", "#88888800", 0, 0.6, 1.5, 0.25, 15, grow=2.5,
                                                additive=False), looping=True, emissionRate=40)]}])
    # Grenades roll to a stop near where they land instead of running on.
    body = {"mass": 0.4, "drag": 0.1, "angularDrag": 4, "friction": 0.9}
    sphere = {"type": "SphereCollider", "radius": 0.12}
    t["HandGrenade"] = _bullet("ArmGrenade", {"bulletType": "Grenade", "damage": 45, "damageRadius": 5, "lifeTime": 2},
                               [_part("Ball", "Sphere", [0, 0, 0], [0.22, 0.22, 0.22], "#3E5B3A"),
                                _part("Pin", "Cube", [0, 0.13, 0], [0.05, 0.06, 0.05], "#B0BEC5")],
                               body=body, collider=sphere, audio=True)
    t["SmokeGrenade"] = _bullet("ArmGrenade", {"bulletType": "SmokeGrenade", "damage": 0, "damageRadius": 5, "lifeTime": 2},
                                [_part("Can", "Cylinder", [0, 0, 0], [0.16, 0.14, 0.16], "#90A4AE")],
                                body=body, collider=sphere, audio=True)
    t["MolotovGrenade"] = _bullet("MolotovBullet", {"bulletType": "MolotovGrenade", "damage": 20, "damageRadius": 4},
                                  [_part("Bottle", "Cylinder", [0, 0, 0], [0.1, 0.16, 0.1], "#2E7D32"),
                                   _part("Rag", "Sphere", [0, 0.17, 0], [0.07, 0.07, 0.07], "#FF7043")],
                                  body=body, collider=sphere, audio=True)
    t["GrenadeGunBullet"] = _bullet("ArmGrenade", {"bulletType": "GrenadeGunBullet", "damage": 40, "damageRadius": 4,
                                                   "explodeOnContact": True, "lifeTime": 4},
                                    [_part("Shell", "Sphere", [0, 0, 0], [0.16, 0.16, 0.2], "#5D4037")],
                                    body=body, collider=sphere, audio=True)
    t["SoapBubble"] = _bullet("SoapBubbleBullet", {"speed": 6, "lifeTime": 3, "targetLayers": -5},
                              [_part("Bubble", "Sphere", [0, 0, 0], [0.3, 0.3, 0.3], "#E1F5FE88", None, True)],
                              audio=True)
    t["BulletHole"] = {"comment": "A bullet hole, written by tools/make_catalogue.py.",
                       "children": [_part("Mark", "Cylinder", [0, 0.005, 0], [0.09, 0.004, 0.09], "#1A1A1A", None,
                                          True)]}
    t["PlayerHitHole"] = {"comment": "A hit mark on a character, written by tools/make_catalogue.py.",
                          "children": [_part("Mark", "Sphere", [0, 0, 0], [0.05, 0.05, 0.05], "#B71C1C", None, True)]}
    fx = lambda c: {"comment": "A pooled effect, written by tools/make_catalogue.py.", "components": [c]}
    t["BulletSparks"] = fx(_particles("#FFE082", "#FF6F0000", 12, 0.25, 5, 0.08, 50, gravity=0.6))
    t["BloodFeathers"] = fx(_particles("#F5F5F5", "#D32F2F00", 14, 0.7, 3, 0.12, 70, gravity=0.5, additive=False))
    boom = lambda size, col: {"comment": "An explosion, written by tools/make_catalogue.py.",
                              "components": [_particles(col, "#40202000", 40, 0.8, 7, size, 180, grow=2.5),
                                             {"type": "AudioSource", "clip": "explosion", "playOnAwake": True,
                                              "spatialBlend": 1}]}
    t["MissileExplosion"] = boom(0.9, "#FFA726")
    t["GrenadeExplosion"] = boom(1.1, "#FFCA28")
    t["CarExplosion"] = boom(1.6, "#FF7043")
    t["SmokeCloud"] = fx(dict(_particles("#CFD8DCCC", "#90A4AE00", 30, 4, 1.2, 1.4, 180, grow=3, additive=False),
                              looping=True, emissionRate=12))
    t["MolotovFire"] = fx(dict(_particles("#FF9800", "#D8430000", 20, 0.8, 2.5, 0.6, 30, gravity=-0.3, grow=0.4),
                               looping=True, emissionRate=45))
    t["CarFire"] = t["MolotovFire"]
    t["BubblePop"] = fx(_particles("#E1F5FE", "#B3E5FC00", 10, 0.3, 2, 0.08, 90))
    pickup = lambda tag, color, mesh, scale, comps=(): {
        "comment": "A pickup, written by tools/make_catalogue.py.", "tag": tag, "layer": "Pickup",
        "components": [{"type": "SphereCollider", "radius": 0.6, "isTrigger": True}] + list(comps),
        "children": [_part("Model", mesh, [0, 0.4, 0], scale, color)]}
    t["AmmoBox"] = pickup("Ammo", "#6D8B3A", "Cube", [0.5, 0.35, 0.35])
    t["LifeHeartPickup"] = pickup("Life", "#E53935", "Sphere", [0.45, 0.4, 0.2], [{"type": "LifeHeart"}])
    t["SmokePickup"] = pickup("SmokeGrenade", "#90A4AE", "Cylinder", [0.25, 0.2, 0.25])
    t["MolotovPickup"] = pickup("MolotovGrenade", "#2E7D32", "Cylinder", [0.18, 0.3, 0.18])
    t.update(loot_templates())
    t.update(hazard_templates())
    return t


# Guns a battle-royale loot box can burst into (the starting pistol is not
# among them).
LOOT_GUNS = ["AK", "Shotgun", "Sniper", "RocketLauncher", "GrenadeGun", "Blaster", "Flamethrower", "Bow"]


def loot_templates():
    """Loot_<gunId>: the gun's own model, twice its size, over a golden
    plate, with the trigger that hands the gun over (the pickup's name,
    set when it bursts out of a box, is the gun id). LootBox: a wooden crate
    that bursts at the first hit."""
    t = {}
    for wid in LOOT_GUNS:
        parts = WEAPON_KINDS[wid][2]
        model = [_part(p[0], p[1], p[2], p[3], p[4], p[5] if len(p) > 5 else None) for p in parts]
        t["Loot_" + wid] = {
            "comment": "A loot gun pickup, written by tools/make_catalogue.py.", "tag": "LootGun", "layer": "Pickup",
            "components": [{"type": "SphereCollider", "radius": 0.7, "isTrigger": True}],
            "children": [_part("Plate", "Cylinder", [0, 0.03, 0], [0.8, 0.03, 0.8], "#FFD54A", None, True),
                         {"name": "Gun", "position": [0, 0.6, 0], "rotation": [0, 35, 0], "scale": [2, 2, 2],
                          "children": model}]}
    t["LootBox"] = {
        "comment": "A battle-royale loot box, written by tools/make_catalogue.py.",
        "components": [{"type": "BoxCollider", "size": [0.9, 0.9, 0.9]},
                       {"type": "DamageReciver2"},
                       {"type": "LootBox", "crate": "Crate", "explodeFX": "Burst", "hp": 1}],
        "children": [{"name": "Crate", "children": [
                          _part("Box", "Cube", [0, 0, 0], [0.9, 0.9, 0.9], "#A1703A"),
                          _part("BandA", "Cube", [0, 0, 0], [0.94, 0.14, 0.94], "#5D4037"),
                          _part("Mark", "Cube", [0, 0.47, 0], [0.3, 0.04, 0.3], "#FFD54A", None, True)]},
                     {"name": "Burst", "components": [
                         dict(_particles("#D7A86E", "#6D4C4100", 24, 0.7, 5, 0.16, 180, gravity=1.0),
                              playOnAwake=False)]}]}
    return t


def hazard_templates():
    """GroundMine: a flat charge half sunk in the ground whose trigger goes
    off under anything that can be hurt. BigBarrelBomb: a red barrel with a
    fuse that blows 3.23 s after it appears."""
    t = {}
    t["GroundMine"] = {
        "comment": "A ground mine, written by tools/make_catalogue.py.", "layer": "Ignore Raycast",
        "components": [{"type": "GroundMine", "bulletType": "Grenade", "damage": 35, "damageRadius": 3.5},
                       {"type": "SphereCollider", "radius": 0.7, "isTrigger": True},
                       {"type": "AudioSource", "spatialBlend": 1}],
        "children": [_part("Charge", "Cylinder", [0, 0.03, 0], [0.5, 0.04, 0.5], "#4E5B3A"),
                     _part("Trigger", "Cylinder", [0, 0.07, 0], [0.12, 0.03, 0.12], "#C62828", None, True)]}
    t["BigBarrelBomb"] = _bullet("BigBarrelBomb", {"bulletType": "Grenade", "damage": 60, "damageRadius": 6},
                                 [_part("Barrel", "Cylinder", [0, 0, 0], [0.7, 0.5, 0.7], "#B71C1C"),
                                  _part("BandTop", "Cylinder", [0, 0.35, 0], [0.72, 0.03, 0.72], "#212121"),
                                  _part("Fuse", "Cylinder", [0, 0.58, 0], [0.04, 0.1, 0.04], "#FFB300", None, True)],
                                 body={"mass": 30, "drag": 0.5, "angularDrag": 2},
                                 collider={"type": "CapsuleCollider", "radius": 0.36, "height": 1.0}, audio=True)
    return t
