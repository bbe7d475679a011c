#!/usr/bin/env python3
"""Writes the built-in map scenes (content/scenes/<MapID>.json).

The maps are authored here as code: boxes, ramps, trees and spawn sets placed
by small helpers, so a layout change is one edit and a rerun. The output is
ordinary scene JSON; the game never runs this tool.

    tools/make_maps.py            # rewrite every map
    tools/make_maps.py Dust Pool  # only these
"""
import copy
import json
import math
import os
import random
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "content", "scenes")


def r3(v):
    return [round(float(x), 3) for x in v]


class Map:
    def __init__(self, name, ground, size, sky="#BFD9EE", ambient="#8FA3B8", fog_end=120):
        self.name = name
        self.size = size
        self.sky = sky
        self.ambient = ambient
        self.fog_end = fog_end
        self.level = []
        self.points = {k: [] for k in ("General", "TeamA", "TeamB", "Lobby", "LobbyA", "LobbyB", "Zombie", "Bonus")}
        self.limits = {}
        self.allowed = []
        self.navmesh = False
        self.creatures = []
        self.vehicles = []
        self.box("Ground", (0, -0.5, 0), (size, 1, size), ground, outline=False)

    # ---- geometry ------------------------------------------------------
    def box(self, name, pos, size, color, rot=0.0, outline=True, collide=True, tag=None, layer=None, mesh="Cube"):
        o = {"name": name, "position": r3(pos), "scale": r3(size)}
        if rot:
            o["rotation"] = r3(rot if isinstance(rot, (list, tuple)) else (0, rot, 0))
        comps = [{"type": "MeshRenderer", "mesh": mesh, "color": color}]
        if outline:
            comps[0]["outline"] = True
        if collide:
            comps.append({"type": "BoxCollider"})
        o["components"] = comps
        if tag:
            o["tag"] = tag
        if layer:
            o["layer"] = layer
        self.level.append(o)
        return o

    def cylinder(self, name, pos, radius, height, color, collide=True):
        o = {"name": name, "position": r3((pos[0], pos[1] + height / 2, pos[2])), "scale": r3((radius * 2, height / 2, radius * 2)),
             "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": color, "outline": True}]}
        if collide:
            o["components"].append({"type": "CapsuleCollider", "radius": 0.5, "height": 2})
        self.level.append(o)

    def sphere(self, name, pos, diameter, color, collide=True):
        o = {"name": name, "position": r3(pos), "scale": r3((diameter, diameter, diameter)),
             "components": [{"type": "MeshRenderer", "mesh": "Sphere", "color": color, "outline": True}]}
        if collide:
            o["components"].append({"type": "SphereCollider", "radius": 0.5})
        self.level.append(o)

    def tree(self, name, x, z, h=3.0):
        self.cylinder(name + "Trunk", (x, 0, z), 0.18, h, "#7A5230")
        self.sphere(name + "Crown", (x, h + 0.6, z), 2.2, "#3E8E41", collide=False)

    def crate(self, name, x, y, z, s=1.0, rot=0.0):
        self.box(name, (x, y + s / 2, z), (s, s, s), "#B07A43", rot)

    def wall(self, name, a, b, height=3.0, thick=0.3, color="#E8DCC8", door=None):
        """A wall from a to b on the ground; door=(t, width) cuts a gap at fraction t."""
        ax, az = a
        bx, bz = b
        length = math.hypot(bx - ax, bz - az)
        ang = math.degrees(math.atan2(bx - ax, bz - az))
        pieces = [(0.0, length)]
        if door:
            t, w = door
            mid = t * length
            pieces = [(0.0, mid - w / 2), (mid + w / 2, length)]
            # lintel over the door
            self._wall_piece(name + "Lintel", a, b, length, ang, mid - w / 2, mid + w / 2, height - 0.8, height, thick, color)
        for i, (s, e) in enumerate(pieces):
            if e - s > 0.05:
                self._wall_piece(f"{name}{i}", a, b, length, ang, s, e, 0.0, height, thick, color)

    def _wall_piece(self, name, a, b, length, ang, s, e, y0, y1, thick, color):
        ax, az = a
        bx, bz = b
        t = (s + e) / 2 / length
        cx, cz = ax + (bx - ax) * t, az + (bz - az) * t
        self.box(name, (cx, (y0 + y1) / 2, cz), (thick, y1 - y0, e - s), color, ang)

    def house(self, name, x, z, w, d, h=3.0, color="#E8DCC8", roof="#B5443B", door_side=0, roof_on=True):
        x0, x1, z0, z1 = x - w / 2, x + w / 2, z - d / 2, z + d / 2
        sides = [((x0, z0), (x1, z0)), ((x1, z0), (x1, z1)), ((x1, z1), (x0, z1)), ((x0, z1), (x0, z0))]
        for i, (a, b) in enumerate(sides):
            self.wall(f"{name}Wall{i}", a, b, h, color=color, door=(0.5, 1.4) if i == door_side else None)
        self.box(name + "Floor", (x, 0.05, z), (w, 0.1, d), "#C9A27A", outline=False)
        if roof_on:
            self.box(name + "Roof", (x, h + 0.15, z), (w + 0.6, 0.3, d + 0.6), roof)

    def ramp(self, name, pos, length, width, rise, yaw=0.0, color="#9C9C9C"):
        ang = math.degrees(math.atan2(rise, length))
        slope = math.hypot(length, rise)
        self.box(name, (pos[0], pos[1] + rise / 2, pos[2]), (width, 0.2, slope), color, (-ang, yaw, 0))

    # ---- arena ------------------------------------------------------------
    def ring(self, key, n, radius, y=0.1, cx=0.0, cz=0.0, phase=0.0):
        for i in range(n):
            a = phase + i * 2 * math.pi / n
            self.points[key].append((cx + radius * math.cos(a), y, cz + radius * math.sin(a), math.degrees(-a) - 90))

    def line(self, key, n, start, end, y=0.1, face=0.0):
        for i in range(n):
            t = i / max(1, n - 1)
            self.points[key].append((start[0] + (end[0] - start[0]) * t, y, start[1] + (end[1] - start[1]) * t, face))

    # ---- keeping the points clear ------------------------------------------
    def _solids(self):
        """(kind, centre, half sizes, yaw, y range) of every colliding piece."""
        out = []
        for o in self.level:
            comps = [c["type"] for c in o["components"]]
            pos, sc = o["position"], o["scale"]
            rot = o.get("rotation", [0, 0, 0])
            if "BoxCollider" in comps:
                pitch = math.radians(rot[0])
                hy = abs(sc[1] / 2 * math.cos(pitch)) + abs(sc[2] / 2 * math.sin(pitch))
                hz = abs(sc[2] / 2 * math.cos(pitch)) + abs(sc[1] / 2 * math.sin(pitch))
                out.append(("box", pos, (sc[0] / 2, hz), math.radians(rot[1]), (pos[1] - hy, pos[1] + hy)))
            elif "CapsuleCollider" in comps:
                out.append(("circle", pos, (sc[0] / 2, sc[0] / 2), 0.0, (pos[1] - sc[1], pos[1] + sc[1])))
            elif "SphereCollider" in comps:
                out.append(("sphere", pos, (sc[0] / 2, sc[0] / 2), 0.0, (pos[1] - sc[0] / 2, pos[1] + sc[0] / 2)))
        return out

    @staticmethod
    def _inside(solid, x, z, margin):
        kind, pos, (hx, hz), yaw, _ = solid
        dx, dz = x - pos[0], z - pos[2]
        if kind == "box":
            # into the box's frame (yaw about y)
            lx = dx * math.cos(yaw) - dz * math.sin(yaw)
            lz = dx * math.sin(yaw) + dz * math.cos(yaw)
            return abs(lx) < hx + margin and abs(lz) < hz + margin
        return math.hypot(dx, dz) < hx + margin

    def _clear(self, solids, x, y, z):
        lo, hi = y + 0.3, y + 1.9  # the body standing on the point
        for sd in solids:
            y0, y1 = sd[4]
            if y1 <= lo or y0 >= hi:
                continue
            margin = 0.45
            if sd[0] == "sphere":
                # the slice of the ball at the body's lowest height
                r, cy = sd[2][0], sd[1][1]
                h = max(lo - cy, 0) if cy < lo else 0
                if h >= r:
                    continue
                sd = ("circle", sd[1], (math.sqrt(r * r - h * h),) * 2, 0.0, sd[4])
            if self._inside(sd, x, z, margin):
                return False
        return True

    def _grounded(self, solids, x, y, z):
        for sd in solids:
            if sd[0] == "box" and abs(sd[4][1] - y) < 0.6 and self._inside(sd, x, z, -0.2):
                return True
        return False

    def clear_points(self):
        """Moves every point out of the level's solids, to the nearest spot
        with ground under it and room for a body above."""
        solids = self._solids()
        for key, pts in self.points.items():
            for i, (x, y, z, face) in enumerate(pts):
                ground_y = y - 0.5 if key == "Bonus" and y >= 0.45 else y - 0.1
                if self._clear(solids, x, ground_y, z) and self._grounded(solids, x, ground_y, z):
                    continue
                found = None
                for ring in range(1, 16):
                    r = ring * 0.5
                    for k in range(16):
                        a = k * math.pi / 8
                        nx, nz = x + r * math.cos(a), z + r * math.sin(a)
                        if self._clear(solids, nx, ground_y, nz) and self._grounded(solids, nx, ground_y, nz):
                            found = (nx, nz)
                            break
                    if found:
                        break
                assert found, (self.name, key, i)
                pts[i] = (found[0], y, found[1], face)

    def write(self):
        self.clear_points()

        def container(name, key):
            kids = [{"name": f"{name}{i}", "position": r3(p[:3]), "rotation": r3((0, p[3], 0))}
                    for i, p in enumerate(self.points[key])]
            return {"name": name, "children": kids}

        # Paused characters wait at the hidden point, far below the map: a
        # floor there keeps them from falling for ever.
        self.box("HiddenBay", (0, -200.5, 0), (8, 1, 8), "#3A3A3A", outline=False)
        arena_kids = [container("RespawnPoints", "General"), container("TeamAPoints", "TeamA"),
                      container("TeamBPoints", "TeamB"), container("BonusPoints", "Bonus"),
                      {"name": "HiddenPoint", "position": [0, -200, 0]}]
        arena = {"type": "ArenaScript",
                 "RespawnPointsContainer": "Arena/RespawnPoints",
                 "TeamAPointsContainer": "Arena/TeamAPoints",
                 "TeamBPointsContainer": "Arena/TeamBPoints",
                 "BonusPointsContainer": "Arena/BonusPoints",
                 "HiddenPoint": "Arena/HiddenPoint",
                 "isNavMeshArena": self.navmesh}
        for key, cname, field in (("Lobby", "BattleRoyaleLobby", "BattleRoyalePvPLobbyPointsContainer"),
                                  ("LobbyA", "BattleRoyaleLobbyA", "BattleRoyaleTeamALobbyPointsContainer"),
                                  ("LobbyB", "BattleRoyaleLobbyB", "BattleRoyaleTeamBLobbyPointsContainer"),
                                  ("Zombie", "ZombiePoints", "ZombieRespawnPointsContainer")):
            if self.points[key]:
                arena_kids.append(container(cname, key))
                arena[field] = "Arena/" + cname
        arena.update(self.limits)
        if self.allowed:
            arena["allowedInvCategories"] = self.allowed
        assert len(self.points["General"]) >= 8 and len(self.points["TeamA"]) >= 4 and len(self.points["TeamB"]) >= 4, self.name

        cam_d = self.size * 0.45
        doc = {
            "comment": f"The {self.name} map, written by tools/make_maps.py.",
            "settings": {"render": {"ambient": self.ambient, "fog": True, "fogColor": self.sky,
                                    "fogStart": self.fog_end * 0.4, "fogEnd": self.fog_end}},
            "objects": [
                {"name": "Main Camera", "tag": "MainCamera", "position": r3((0, cam_d * 0.6, -cam_d)),
                 "rotation": [32, 0, 0],
                 "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 400, "backgroundColor": self.sky},
                                {"type": "AudioListener"}]},
                {"name": "Sun", "rotation": [50, 35, 0],
                 "components": [{"type": "Light", "lightType": 0, "intensity": 1.1, "shadows": True}]},
                {"name": "Level", "children": self.level},
                {"name": "Arena", "components": [arena], "children": arena_kids},
            ] + ([{"name": "Creatures", "components": [{"type": "CreativeModeOnly"}], "children": self.creatures}]
                 if self.creatures else [])
              + ([{"name": "Vehicles", "children": self.vehicles}] if self.vehicles else []) + match_objects(self)
              + mode_objects(self),
        }
        path = os.path.join(SCENES, self.name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1)
            f.write("\n")
        print(f"{path}: {len(self.level)} level objects")


# Scene objects every map carries besides its arena (the match controller).
MATCH_OBJECTS = []
MATCH_FILE = os.path.join(ROOT, "tools", "match_objects.json")
if os.path.exists(MATCH_FILE):
    with open(MATCH_FILE, encoding="utf-8") as f:
        MATCH_OBJECTS = json.load(f)


# Per-map changes to those objects: map -> object name -> component type ->
# fields set on it (added to what match_objects.json says).
MATCH_OBJECT_OVERRIDES = {}


def match_objects(m):
    out = copy.deepcopy(MATCH_OBJECTS)
    for obj in out:
        for comp in obj.get("components", []):
            comp.update(MATCH_OBJECT_OVERRIDES.get(m.name, {}).get(obj["name"], {}).get(comp["type"], {}))
    return out


# Scene views of parked vehicles take ids from here up.
VEHICLE_VIEW_IDS = 200


def park(m, spots):
    """Parks the drivable vehicles of a map: (template, x, z, yaw) each,
    within the arena's vehicle limit."""
    assert len(spots) <= m.limits.get("maxVehiclesCount", 10), m.name
    for i, (template, x, z, yaw) in enumerate(spots):
        m.vehicles.append({"name": f"{template}{i}", "template": template, "position": r3((x, 1.0, z)),
                           "rotation": r3((0, yaw, 0)),
                           "components": [{"type": "NetView", "viewID": VEHICLE_VIEW_IDS + i}]})


# ---- capture the flag ------------------------------------------------------
# Maps offering capture the flag: the distance of each team's flag base from
# the middle, on the side of that team's spawn line.
CAPTURE_FLAG_BASES = {"Dust": 21.5, "Village": 25.0, "Base01": 30.5}
CAPTURE_FLAG_VIEWS = {"manager": 40, "TeamA": 41, "TeamB": 42}


def flag_object(team, pos):
    """A tall flag: a grey pole, a team-coloured cloth (coloured at run time
    as the local player sees the team) and a ball on top. The trigger reaches
    below the flag so a dropped flag hanging in the air can still be taken."""
    name = "Flag" + team[-1]
    return {
        "name": name, "position": r3(pos),
        "components": [
            {"type": "NetView", "viewID": CAPTURE_FLAG_VIEWS[team]},
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.6, 0], "size": [1.6, 3.2, 1.6]},
            {"type": "Flag", "myTeam": team, "solidCollider": name + "/Pole", "clothRenderer": name + "/Cloth"},
        ],
        "children": [
            {"name": "Pole", "position": [0, 1.4, 0], "scale": [0.12, 1.4, 0.12],
             "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": "#B0B0B0", "outline": True},
                            {"type": "BoxCollider", "size": [1, 2, 1]}]},
            {"name": "Cloth", "position": [0.6, 2.35, 0], "scale": [1.1, 0.7, 0.06],
             "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": "#C83A32", "outline": True}]},
            {"name": "Knob", "position": [0, 2.9, 0], "scale": [0.26, 0.26, 0.26],
             "components": [{"type": "MeshRenderer", "mesh": "Sphere", "color": "#E0C060", "outline": True}]},
        ],
    }


def flag_point_object(team, pos):
    """A team's base: a coloured pad and a tall trigger around it that a
    carried flag, riding above its carrier's head, still reaches."""
    return {
        "name": "FlagPoint" + team[-1], "tag": "FlagPoint", "position": r3(pos),
        "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 2.0, 0], "size": [3.2, 4.0, 3.2]},
                       {"type": "FlagPoint", "team": team, "parentTeamBase": team,
                        "renderers": ["FlagPoint" + team[-1] + "/Pad"]}],
        "children": [
            {"name": "Pad", "position": [0, 0.04, 0], "scale": [3.2, 0.08, 3.2],
             "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": "#C83A32", "outline": True}]},
            {"name": "Ring", "position": [0, 0.1, 0], "scale": [2.2, 0.06, 2.2],
             "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "color": "#F0F0F0"}]},
        ],
    }


def capture_flag_objects(m):
    x = CAPTURE_FLAG_BASES.get(m.name)
    if x is None:
        return []
    objs = [{"name": "CaptureFlagManager",
             "components": [{"type": "NetView", "viewID": CAPTURE_FLAG_VIEWS["manager"]},
                            {"type": "CaptureFlagModeManager"}]}]
    for team, side in (("TeamA", -1), ("TeamB", 1)):
        objs.append(flag_point_object(team, (side * x, 0, 0)))
        objs.append(flag_object(team, (side * x, 0, 0)))
    return objs


# ---- zombie survival -------------------------------------------------------
# Maps offering zombie survival carry the wave manager; the zombies come in
# at the arena's zombie points.
ZOMBIE_MAPS = {"Base01", "Plains"}
ZOMBIE_MANAGER_VIEW = 45
ZOMBIE_TEMPLATES = ["ZombieRooster", "ZombieRoosterPale", "ZombieRoosterRotten", "ZombieRoosterBrute"]


def zombie_objects(m):
    if m.name not in ZOMBIE_MAPS:
        return []
    return [{"name": "ZombieManager",
             "components": [{"type": "NetView", "viewID": ZOMBIE_MANAGER_VIEW},
                            {"type": "ZombieManager", "zombiePrefabs": ZOMBIE_TEMPLATES}]}]


# ---- battle-royale loot and hazards ---------------------------------------
# Guns a loot box bursts into (templates written by tools/make_catalogue.py).
LOOT_GUNS = ["AK", "Shotgun", "Sniper", "RocketLauncher", "GrenadeGun", "Blaster", "Flamethrower", "Bow"]
# Battle-royale maps: how many loot boxes, on a ring of what radius.
LOOT_BOX_MAPS = {"Dust": (8, 9.0), "Base01": (10, 14.0), "Plains": (12, 20.0), "VillageFull": (12, 18.0)}
for _name in LOOT_BOX_MAPS:
    MATCH_OBJECT_OVERRIDES.setdefault(_name, {})["AmmoGenerator"] = {
        "AmmoGenerator": {"lootItems": ["Loot_" + g for g in LOOT_GUNS]}}
# Ground mines, on the maps whose ground suits them (a military base, a dusty
# yard): (x, z) each, away from the spawn lines. Scene views of the master.
MINE_SPOTS = {"Dust": [(-8, 6), (9, -7), (-3, -12), (5, 11)], "Base01": [(-6, 14), (7, -14), (-14, -2), (15, 3), (0, 19)]}
MINE_VIEW_IDS = 600


def free_spot(m, solids, x, z, y=0.0):
    """The nearest spot to (x, z) with ground under it and room above."""
    for ring in range(0, 16):
        r = ring * 0.5
        for k in range(16 if ring else 1):
            a = k * math.pi / 8
            nx, nz = x + r * math.cos(a), z + r * math.sin(a)
            if m._clear(solids, nx, y, nz) and m._grounded(solids, nx, y, nz):
                return nx, nz
    raise AssertionError((m.name, x, z))


def hazard_objects(m):
    out = []
    solids = m._solids()
    if m.name in LOOT_BOX_MAPS:
        n, radius = LOOT_BOX_MAPS[m.name]
        boxes = []
        for i in range(n):
            a = (i + 0.5) * 2 * math.pi / n
            x, z = free_spot(m, solids, radius * math.cos(a), radius * math.sin(a))
            boxes.append({"name": f"LootBox{i}", "template": "LootBox", "position": r3((x, 0.45, z)),
                          "rotation": [0, (i * 37) % 90, 0]})
        # Only battle royale hands guns out of boxes.
        out.append({"name": "LootBoxes", "components": [{"type": "BattleRoyaleOnly"}], "children": boxes})
    if m.name in MINE_SPOTS:
        mines = []
        for i, (x, z) in enumerate(MINE_SPOTS[m.name]):
            x, z = free_spot(m, solids, x, z)
            mines.append({"name": f"GroundMine{i}", "template": "GroundMine", "position": r3((x, 0.05, z)),
                          "components": [{"type": "NetView", "viewID": MINE_VIEW_IDS + i}]})
        out.append({"name": "Mines", "children": mines})
    return out


# Scene objects of the modes a map offers beyond the arena's own.
MODE_OBJECT_BUILDERS = [capture_flag_objects, zombie_objects, hazard_objects]


def mode_objects(m):
    out = []
    for build in MODE_OBJECT_BUILDERS:
        out += build(m)
    return out


def standard_points(m, r_general, team_sep, lobby=None, zombie_r=None, bonus_r=None):
    m.ring("General", 10, r_general, phase=0.3)
    m.line("TeamA", 5, (-team_sep, -4), (-team_sep, 4), face=90)
    m.line("TeamB", 5, (team_sep, -4), (team_sep, 4), face=-90)
    if lobby is not None:
        lx, lz, ly = lobby
        m.box("LobbyFloor", (lx, ly - 0.25, lz), (12, 0.5, 12), "#D8D8E8")
        for i, (a, b) in enumerate((((-6, -6), (6, -6)), ((6, -6), (6, 6)), ((6, 6), (-6, 6)), ((-6, 6), (-6, -6)))):
            m.box(f"LobbyRail{i}", (lx + (a[0] + b[0]) / 2, ly + 0.6, lz + (a[1] + b[1]) / 2),
                  (abs(b[0] - a[0]) + 0.3, 1.2, abs(b[1] - a[1]) + 0.3), "#A0A0C0")
        m.ring("Lobby", 8, 3.5, y=ly + 0.1, cx=lx, cz=lz)
        m.line("LobbyA", 4, (lx - 4, lz - 3), (lx - 4, lz + 3), y=ly + 0.1, face=90)
        m.line("LobbyB", 4, (lx + 4, lz - 3), (lx + 4, lz + 3), y=ly + 0.1, face=-90)
    if zombie_r:
        m.ring("Zombie", 8, zombie_r, phase=0.1)
    m.ring("Bonus", 6, bonus_r or r_general * 0.6, y=0.5)


# Creatures are scene views of the master client, with ids from here up.
CREATURE_VIEW_IDS = 700
# Creatures that walk on a capsule controller rather than a rigid body.
CONTROLLER_CREATURES = {"WanderDuckling"}


def creatures(m, placements):
    """Places wandering creatures: (template, x, y, z) each, moved to the
    nearest spot with ground under it and room above. Each is rescued back to
    where it started if it falls far below it."""
    solids = m._solids()
    for i, (tmpl, x, y, z) in enumerate(placements):
        spot = None
        for ring in range(0, 16):
            r = ring * 0.5
            for k in range(16 if ring else 1):
                a = k * math.pi / 8
                nx, nz = x + r * math.cos(a), z + r * math.sin(a)
                if m._clear(solids, nx, y, nz) and m._grounded(solids, nx, y, nz):
                    spot = (nx, nz)
                    break
            if spot:
                break
        assert spot, (m.name, tmpl, x, z)
        m.creatures.append({
            "name": f"{tmpl}{i}", "template": tmpl, "position": r3((spot[0], y, spot[1])), "rotation": [0, (i * 77) % 360, 0],
            "components": [{"type": "NetView", "viewID": CREATURE_VIEW_IDS + i},
                           {"type": "SimpleWanderNpc" if tmpl in CONTROLLER_CREATURES else "SimpleWanderNpcRigidbody",
                            "preferredRespawnX": round(spot[0], 3),
                            "preferredRespawnY": round(y + 1.0, 3), "preferredRespawnZ": round(spot[1], 3)}]})


def perimeter(m, height=3.0, color="#C8B48C"):
    h = m.size / 2
    m.wall("Fence0", (-h, -h), (h, -h), height, 0.5, color)
    m.wall("Fence1", (h, -h), (h, h), height, 0.5, color)
    m.wall("Fence2", (h, h), (-h, h), height, 0.5, color)
    m.wall("Fence3", (-h, h), (-h, -h), height, 0.5, color)


def dust():
    m = Map("Dust", "#D9C08A", 50, sky="#E8D8B0", ambient="#A89A80", fog_end=110)
    perimeter(m, 4, "#C2A878")
    rnd = random.Random(1)
    for i in range(28):
        x, z = rnd.uniform(-20, 20), rnd.uniform(-20, 20)
        if abs(x) < 4 and abs(z) < 4:
            continue
        s = rnd.choice((1.0, 1.2, 1.5))
        m.crate(f"Crate{i}", x, 0, z, s, rnd.uniform(0, 90))
        if rnd.random() < 0.35:
            m.crate(f"Crate{i}Top", x, s, z, s * 0.8, rnd.uniform(0, 90))
    for i in range(8):
        m.cylinder(f"Barrel{i}", (rnd.uniform(-18, 18), 0, rnd.uniform(-18, 18)), 0.4, 1.1, "#5A7D9A")
    m.box("Shed", (-16, 1.5, 16), (6, 3, 4), "#A9865B")
    m.box("Water tower", (16, 3, -16), (3, 6, 3), "#8C8C8C")
    standard_points(m, 14, 18, lobby=(0, 0, 30), zombie_r=21)
    return m


def vandu_house(name="VanduHouse", upstairs=False):
    m = Map(name, "#8DBE6A", 44, ambient="#9AA8B8")
    perimeter(m, 1.2, "#FFFFFF")
    m.house("House", 0, 0, 16, 12, 3.2, door_side=0, roof_on=not upstairs)
    m.wall("InnerA", (-8, 0), (-1, 0), 3.2, door=(0.5, 1.2))
    m.wall("InnerB", (1, 0), (8, 0), 3.2, door=(0.5, 1.2))
    m.wall("InnerC", (0, 0), (0, 6), 3.2, door=(0.5, 1.2))
    m.box("Sofa", (-5, 0.4, -3), (3, 0.8, 1), "#5B6FB5")
    m.box("Table", (4, 0.5, -3), (2, 1, 1.2), "#8B5A2B")
    m.box("Bed", (-4, 0.3, 4), (2, 0.6, 3), "#E0E0F0")
    m.box("Fridge", (7, 1, 4.5), (1, 2, 1), "#F0F0F0")
    if upstairs:
        m.box("UpperFloor", (0, 3.3, 0), (16, 0.2, 12), "#C9A27A")
        m.ramp("Stairs", (5.5, 0, -4), 4.5, 1.4, 3.3, 90)
        m.house("Upper", 0, 0, 16, 12, 2.8, color="#D8E4F0", door_side=2)
        for o in m.level[-12:]:
            if o["name"].startswith("Upper") and "Floor" not in o["name"]:
                o["position"][1] += 3.4
        m.box("Balcony", (0, 3.3, -8), (6, 0.2, 3), "#C9A27A")
    m.tree("Oak", -16, 14)
    m.tree("Birch", 15, 15, 3.6)
    m.tree("Elm", -15, -15)
    m.box("Garage", (14, 1.5, -12), (6, 3, 5), "#B0B0B0")
    m.box("Car", (14, 0.6, -6), (2, 1.2, 4), "#C0392B")
    standard_points(m, 15, 17, lobby=(0, 0, 30) if not upstairs else None, zombie_r=19)
    if not upstairs:
        creatures(m, [("WanderChick", -14, 0, 10), ("WanderChick", -12, 0, 12), ("WanderPig", 12, 0, 12),
                      ("WanderDog", -14, 0, -12)])
    return m


def plains():
    m = Map("Plains", "#93C566", 120, fog_end=200)
    rnd = random.Random(3)
    # A grass strip along the east side, kept clear of trees and hills, with
    # the plane at its south end: room for the take-off run and a climb.
    runway_x, runway_half = 46, 7

    def on_runway(x, reach=0.0):
        return abs(x - runway_x) < runway_half + reach

    for i in range(40):
        x, z = rnd.uniform(-55, 55), rnd.uniform(-55, 55)
        if math.hypot(x, z) < 8:
            continue
        h = rnd.uniform(2.5, 4.5)
        if on_runway(x, 2):
            continue
        m.tree(f"Tree{i}", x, z, h)
    for i in range(6):
        x, z, d = rnd.uniform(-45, 45), rnd.uniform(-45, 45), rnd.uniform(10, 18)
        if on_runway(x, d / 2):
            continue
        m.sphere(f"Hill{i}", (x, -3, z), d, "#86B95B")
    m.box("Runway", (runway_x, 0.02, -8), (10, 0.04, 96), "#B5C99A", outline=False, collide=False)
    for i in range(8):
        m.box(f"RunwayMark{i}", (runway_x, 0.03, -50 + i * 12), (0.6, 0.04, 5), "#F4F6F0", outline=False,
              collide=False)
    for i in range(10):
        m.box(f"Fence{i}", (-30 + i * 3, 0.5, 20), (3, 1, 0.15), "#A07850")
    m.box("Barn", (25, 2.5, -25), (10, 5, 8), "#A93226")
    m.box("HayA", (18, 0.6, -20), (1.5, 1.2, 1.2), "#E6C35C")
    m.box("HayB", (19.7, 0.6, -20), (1.5, 1.2, 1.2), "#E6C35C")
    m.navmesh = True
    standard_points(m, 25, 30, lobby=(0, 0, 40), zombie_r=45)
    creatures(m, [("WanderPig", 14, 0, -14), ("WanderPig", 20, 0, -10), ("WanderChick", 16, 0, -18),
                  ("WanderChick", 12, 0, -20), ("WanderChick", 22, 0, -16), ("WanderGoat", -20, 0, 12),
                  ("WanderGoatShy", -26, 0, 18), ("WanderDog", 6, 0, 10), ("WanderDogAngry", -40, 0, -40),
                  ("WanderChick", 2, 0, 3), ("WanderChick", 3, 0, 1), ("WanderPig", -3, 0, -2), ("WanderGoat", 4, 0, -4),
                  ("WanderDuckling", -6, 0, 6), ("WanderDuckling", -7, 0, 5)])
    park(m, [("Sedan", 8, 2, 90), ("Moto", -8, -2, -90), ("Jeep", 0, -12, 0), ("Heli", -14, 12, 0),
             ("Horse", 12, -8, 0), ("PlaneCar", 10, 12, 180), ("Plane", runway_x, -50, 0)])
    return m


def village(name="Village", full=False):
    size = 90 if full else 60
    m = Map(name, "#9CC26E", size, ambient="#98A6B4", fog_end=size * 2)
    rnd = random.Random(5 if full else 4)
    m.box("Road", (0, 0.02, 0), (6, 0.04, size - 4), "#B9A78A", outline=False, collide=False)
    m.box("Crossroad", (0, 0.03, 0), (size - 4, 0.04, 6), "#B9A78A", outline=False, collide=False)
    spots = [(-12, -12), (12, -12), (-12, 12), (12, 12)]
    if full:
        spots += [(-30, -12), (30, -12), (-30, 12), (30, 12), (-12, -30), (12, 30), (-30, 30), (30, -30)]
    colors = ["#E8DCC8", "#F2E3B3", "#DCE8F0", "#F0D8D0"]
    for i, (x, z) in enumerate(spots):
        m.house(f"House{i}", x, z, 8, 7, 3.0, color=colors[i % 4], door_side=(0 if z > 0 else 2))
    m.cylinder("Well", (4, 0, 4), 1.0, 1.0, "#8C8C8C")
    if full:
        m.box("Church", (0, 4, -36), (10, 8, 14), "#EDEDED")
        m.box("Tower", (0, 8, -44), (4, 16, 4), "#EDEDED")
        for i in range(4):
            m.box(f"Stall{i}", (-8 + i * 5, 1, 24), (3, 2, 2), "#C0392B" if i % 2 else "#2E86C1")
    for i in range(12 if not full else 24):
        x, z = rnd.uniform(-size / 2 + 3, size / 2 - 3), rnd.uniform(-size / 2 + 3, size / 2 - 3)
        if abs(x) < 5 or abs(z) < 5:
            continue
        m.tree(f"Tree{i}", x, z)
    perimeter(m, 1.0, "#A07850")
    standard_points(m, size * 0.22, size * 0.35, lobby=(0, 0, 34), zombie_r=size * 0.4)
    if full:
        creatures(m, [("WanderPig", 20, 0, 20), ("WanderPig", -20, 0, 22), ("WanderChick", 8, 0, 20),
                      ("WanderChick", 9, 0, 22), ("WanderGoat", -22, 0, -20), ("WanderDog", 22, 0, -22)])
    park(m, [("Sedan", 1.5, -20, 0), ("Moto", -1.5, 20, 180), ("Jeep", 20, 1.5, -90), ("Heli", -20, -21, 45),
             ("PlaneCar", -20, 1.5, 90)])
    return m


def base01():
    m = Map("Base01", "#8E9A7A", 70, sky="#C8D2DA", ambient="#8C96A0")
    perimeter(m, 5, "#7F8C7A")
    for i, (x, z) in enumerate(((-20, -20), (20, 20), (-20, 20), (20, -20))):
        m.box(f"Tower{i}Legs", (x, 3, z), (3, 6, 3), "#6E6E5E")
        m.box(f"Tower{i}Top", (x, 6.3, z), (4, 0.6, 4), "#556B2F")
    for i in range(6):
        m.box(f"Container{i}", (-12 + i * 5, 1.3, -6 if i % 2 else 6), (2.4, 2.6, 6), ["#2E86C1", "#C0392B", "#27AE60"][i % 3], rot=90)
    for i in range(10):
        a = i * 2 * math.pi / 10
        m.box(f"Sandbag{i}", (10 * math.cos(a), 0.5, 10 * math.sin(a)), (2, 1, 0.8), "#C8B48C", math.degrees(-a) + 90)
    m.box("Bunker", (0, 1.2, -25), (12, 2.4, 6), "#6E6E5E")
    # Away from the team B line (x = 26), which it used to swallow.
    m.box("Hangar", (0, 3, 27), (16, 6, 10), "#7F8C8D")
    m.box("Helipad", (-25, 0.05, 0), (8, 0.1, 8), "#555555", outline=False)
    standard_points(m, 17, 26, lobby=(0, 0, 38), zombie_r=28)
    return m


def grass_struct():
    m = Map("GrassStruct", "#7DC55E", 60, ambient="#9CB0A0")
    for i in range(5):
        x = -20 + i * 10
        h = 1.5 + i
        m.box(f"Platform{i}", (x, h, -10), (6, 0.5, 6), "#A0D080")
        m.ramp(f"Ramp{i}", (x, 0, -4.5), 5, 2, h, 180)
    for i in range(4):
        m.box(f"Pillar{i}", (-15 + i * 10, 2.5, 10), (1.5, 5, 1.5), "#6FAF50")
    m.box("Bridge", (0, 5.2, 10), (32, 0.4, 2), "#A0D080")
    m.ramp("BridgeRampA", (-19, 0, 10), 6, 2, 5, 90)
    m.box("Cube stack A", (15, 1, 20), (2, 2, 2), "#58A848")
    m.box("Cube stack B", (15, 3, 20), (2, 2, 2), "#58A848")
    m.box("Cube stack C", (17, 1, 20), (2, 2, 2), "#58A848")
    # A lookout high above the meadow: its creatures stay on top, and one
    # that is knocked off lands far enough below to be brought back up.
    m.box("Lookout", (-24, 9.5, 24), (8, 19, 8), "#8FBF70")
    perimeter(m, 2, "#5E9E48")
    standard_points(m, 18, 22, lobby=(0, 0, 34), zombie_r=24)
    creatures(m, [("WanderChick", -24, 19, 24), ("WanderChick", -23, 19, 22), ("WanderPig", -20, 0, 0),
                  ("WanderGoat", 0, 5.4, 10), ("WanderGoat", 10, 4.5, -10), ("WanderChick", 16, 0, 16),
                  ("WanderChick", 20, 0, 14), ("WanderDog", 6, 0, 2), ("WanderPig", -8, 0, 18)])
    park(m, [("Sedan", -20, 22, 90), ("Moto", 22, -20, 0)])
    m.allowed = ["Props", "Vehicles", "Buildings", "Pets", "Memes", "OtherVehicles", "Horses", "Food"]
    return m


def pool():
    m = Map("Pool", "#E0E0E0", 50, sky="#BFE3F5", ambient="#A8B8C8")
    # The basin: a floor below ground level and four walls, blue water drawn on top.
    m.box("Ground", (0, -0.5, 0), (50, 1, 50), "#E0E0E0")  # replaced below
    m.level = [o for o in m.level if o["name"] != "Ground"]
    for i, (x, z, w, d) in enumerate(((0, -17.5, 50, 15), (0, 17.5, 50, 15), (-17.5, 0, 15, 20), (17.5, 0, 15, 20))):
        m.box(f"Deck{i}", (x, -0.5, z), (w, 1, d), "#E8E8E8", outline=False)
    m.box("PoolFloor", (0, -3.1, 0), (20, 0.2, 20), "#5DADE2", outline=False)
    m.box("Water", (0, -0.4, 0), (20, 0.05, 20), "#3498DB", outline=False, collide=False)
    m.ramp("PoolSteps", (-7, -3, -8), 4, 3, 3, 0, color="#D0D0D0")
    m.box("DivingBoard", (0, 1.2, 11), (1, 0.15, 4), "#F5F5F5")
    m.box("DivingStand", (0, 0.6, 12.5), (1, 1.2, 1), "#95A5A6")
    for i in range(6):
        m.box(f"Lounger{i}", (-15 + i * 6, 0.25, -14), (1, 0.5, 2.2), "#F4D03F")
    for i in range(3):
        m.cylinder(f"Umbrella{i}Pole", (-12 + i * 12, 0, -17), 0.08, 2.5, "#7F8C8D", collide=False)
        m.box(f"Umbrella{i}", (-12 + i * 12, 2.6, -17), (3, 0.2, 3), "#E74C3C", collide=False)
    perimeter(m, 2.5, "#F0F0F0")
    m.line("General", 5, (-18, -18), (18, -18), face=0)
    m.line("General", 5, (-18, 18), (18, 18), face=180)
    m.line("TeamA", 5, (-18, -6), (-18, 6), face=90)
    m.line("TeamB", 5, (18, -6), (18, 6), face=-90)
    m.ring("Bonus", 6, 13, y=0.5)
    return m


MAZE_ROWS = [
    "#####################",
    "#.....#.......#.....#",
    "#.###.#.#####.#.###.#",
    "#.#...#.....#...#...#",
    "#.#.#######.#####.#.#",
    "#.#.......#.......#.#",
    "#.#####.#.#######.#.#",
    "#.....#.#.....#...#.#",
    "#####.#.#####.#.###.#",
    "#.....#...#...#.....#",
    "#.#######.#.#######.#",
    "#.........#.........#",
    "#####################",
]


def maze():
    cell = 3.0
    rows, cols = len(MAZE_ROWS), len(MAZE_ROWS[0])
    m = Map("Maze", "#A5D6A7", max(rows, cols) * cell + 10, ambient="#98B0A0")
    ox, oz = -cols * cell / 2 + cell / 2, -rows * cell / 2 + cell / 2
    for r, line in enumerate(MAZE_ROWS):
        c = 0
        while c < cols:
            if line[c] == "#":
                start = c
                while c < cols and line[c] == "#":
                    c += 1
                length = c - start
                x = ox + (start + (length - 1) / 2) * cell
                m.box(f"Hedge{r}_{start}", (x, 1.5, oz + r * cell), (length * cell, 3, cell), "#2E7D32")
            else:
                c += 1
    free = [(ox + c * cell, oz + r * cell) for r, line in enumerate(MAZE_ROWS) for c, ch in enumerate(line) if ch == "."]
    rnd = random.Random(8)
    rnd.shuffle(free)
    for key, n in (("General", 10), ("TeamA", 4), ("TeamB", 4), ("Bonus", 6)):
        for _ in range(n):
            x, z = free.pop()
            m.points[key].append((x, 0.1, z, 0))
    m.box("Goal", (ox + (cols - 2) * cell, 0.6, oz + (rows - 2) * cell), (1.2, 1.2, 1.2), "#FFD700", collide=False)
    return m


MAZE_CELL = 3.0
MAZE_SIDE = 21


def maze_generated():
    """The Maze map whose walls are built by MazeGenerator at the start of
    every match (one seed for the whole room). Spawn points stand on cells
    with odd column and row: the carving opens every one of them, whatever
    the seed."""
    cell, side = MAZE_CELL, MAZE_SIDE
    m = Map("Maze", "#A5D6A7", side * cell + 10, ambient="#98B0A0")
    origin = -(side - 1) * cell / 2
    m.level.append({"name": "MazeGenerator", "position": r3((origin, 0, origin)), "scale": [1, 1, 1],
                    "components": [{"type": "MazeGenerator", "wallPrefab": "MazeWall", "floorPrefab": "MazeFloor",
                                    "exitPrefab": "MazeExit", "width": side, "height": side}]})
    odd = [(origin + c * cell, origin + r * cell) for r in range(1, side - 1, 2) for c in range(1, side - 1, 2)]
    rnd = random.Random(8)
    rnd.shuffle(odd)
    for key, n in (("General", 10), ("TeamA", 4), ("TeamB", 4), ("Bonus", 6)):
        for _ in range(n):
            x, z = odd.pop()
            m.points[key].append((x, 0.1, z, 0))
    return m


def write_maze_templates():
    """The three pieces of the generated maze: a hedge block of one cell, a
    floor tile (drawn only: the map's ground carries the players) and the
    golden exit marker. They never move once built, so they are drawn
    merged into chunks (static)."""
    pieces = {
        "MazeWall": {"scale": [MAZE_CELL, MAZE_CELL, MAZE_CELL],
                     "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": "#2E7D32", "outline": True,
                                     "static": True},
                                    {"type": "BoxCollider"}]},
        "MazeFloor": {"scale": [MAZE_CELL, 0.05, MAZE_CELL],
                      "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": "#9CCC65",
                                      "castShadows": False, "static": True}]},
        # The goal pays its coins to the player who walks into it.
        "MazeExit": {"scale": [1.2, 1.2, 1.2],
                     "components": [{"type": "MeshRenderer", "mesh": "Cube", "color": "#FFD700", "outline": True,
                                     "static": True},
                                    {"type": "BoxCollider", "isTrigger": True, "size": [1, 2, 1]},
                                    {"type": "FreeMoney", "mazeMoneyAmount": 200}]},
    }
    for name, doc in pieces.items():
        doc = dict({"comment": f"A piece of the generated maze, written by tools/make_maps.py."}, **doc)
        path = os.path.join(ROOT, "content", "templates", name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1)
            f.write("\n")


BUILDERS = {
    "Dust": dust,
    "VanduHouse": lambda: vandu_house(),
    "Plains": plains,
    "Village": lambda: village(),
    "VanduHouse2": lambda: vandu_house("VanduHouse2", upstairs=True),
    "Base01": base01,
    "GrassStruct": grass_struct,
    "Pool": pool,
    "Maze": maze_generated,
    "VillageFull": lambda: village("VillageFull", full=True),
}


def main(names):
    for name in names or BUILDERS:
        BUILDERS[name]().write()
        if name == "Maze":
            write_maze_templates()


if __name__ == "__main__":
    main(sys.argv[1:])
