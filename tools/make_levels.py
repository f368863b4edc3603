#!/usr/bin/env python3
"""Writes the game's level content into assets/: the player, enemy, grid cell, blood and
blot templates, their materials, the level templates and the level list.

    python3 tools/make_levels.py [--out DIR] [--check]
    python3 tools/make_levels.py --enemies N [N ...] --out DIR

Levels are described below as small tables (spawners, traps, guns, save zones, the
finish); the script lays every piece out the same way, so a level is changed by editing
its table and re-running. --check compares what it would write with what is there.
--enemies writes only scaling levels (Levels/ScalingN.json, for the gameplay benchmark's
--scaling) into DIR, which must be outside assets/: the shipped content stays as it is.
"""

import argparse
import json
import os
import pathlib
import sys
import tempfile

# ---------------------------------------------------------------------------
# Writing template objects with file-local ids


class Ids:
    def __init__(self):
        self.next = 1

    def __call__(self):
        value = self.next
        self.next += 1
        return value


def ref(i):
    return {"ref": i}


def asset(path):
    return {"asset": path}


def obj(ids, name, position=(0, 0, 0), euler=None, tag=None, active=True, components=(),
        children=(), oid=None, tid=None):
    node = {"id": oid or ids(), "name": name}
    if tag:
        node["tag"] = tag
    if not active:
        node["active"] = False
    tr = {"id": tid or ids(), "position": list(position)}
    if euler:
        tr["rotation"] = {"euler": list(euler)}
    node["transform"] = tr
    if components:
        node["components"] = list(components)
    if children:
        node["children"] = list(children)
    return node


def comp(ids, type_name, fields=None, cid=None):
    c = {"id": cid or ids(), "type": type_name}
    if fields:
        c["fields"] = fields
    return c


def prefab(root):
    return {"type": "Prefab", "objects": [root]}


def material(color):
    return {"type": "Material", "fields": {"color": color}}


# ---------------------------------------------------------------------------
# Shared templates

def player_template():
    ids = Ids()
    body, model, fx = ids(), ids(), ids()
    anim, renderer = ids(), ids()
    return prefab(obj(
        ids, "Player", position=(0, 1, 0), tag="Player", oid=body,
        components=[
            comp(ids, "Rigidbody", {"mass": 1, "useGravity": False}),
            comp(ids, "CapsuleCollider", {"radius": 0.5, "height": 2}),
            comp(ids, "PlayerView", {
                "_rgb": ref(body), "_anim": ref(anim), "_smR": ref(renderer),
                "_partSystemStamina": ref(fx)}),
        ],
        children=[
            obj(ids, "Model", oid=model, components=[
                comp(ids, "Animator", {"defaultState": "Idle"}, cid=anim),
                comp(ids, "Renderer", {"sharedMaterial": asset("Materials/Player")}, cid=renderer),
            ]),
            obj(ids, "StaminaFx", position=(0, 1.2, 0), active=False, oid=fx, components=[
                comp(ids, "ParticleSystem", {"loop": True}),
            ]),
        ]))


def enemy_template():
    ids = Ids()
    root, aim = ids(), ids()
    body, collider, agent, setter = ids(), ids(), ids(), ids()
    anim, renderer = ids(), ids()
    ragdoll = [(ids(), ids(), ids()) for _ in range(3)]  # object, body, collider
    blood = [(ids(), ids()) for _ in range(3)]  # object, sprite
    parts = [("Hips", (0, 0.9, 0), 0.35), ("Chest", (0, 1.4, 0), 0.3), ("Head", (0, 1.9, 0), 0.2)]
    return prefab(obj(
        ids, "Enemy", tag="Enemy", oid=root,
        components=[
            comp(ids, "Rigidbody", {"mass": 1, "isKinematic": True}, cid=body),
            # The one collider of the root: the kill zones and the finish meet it.
            comp(ids, "CapsuleCollider", {"isTrigger": True, "radius": 0.5, "height": 2},
                 cid=collider),
            comp(ids, "NavAgent", {"speed": 4.5, "acceleration": 30, "stoppingDistance": 1.0},
                 cid=agent),
            comp(ids, "NavDestinationSetter", cid=setter),
            comp(ids, "EnemyView", {
                "_rgb": ref(body), "_destSetter": ref(setter), "_aiPath": ref(agent),
                "_anim": ref(anim),
                "_allRacgdollCollider": [ref(c) for _, _, c in ragdoll],
                "_allRacgdollRigidbody": [ref(b) for _, b, _ in ragdoll],
                "_targetEnemyColl": ref(collider), "_targetEnemyRig": ref(body),
                "_runMat": asset("Materials/EnemyRun"), "_stopMat": asset("Materials/EnemyStop"),
                "_smR": ref(renderer), "_targetAim": ref(aim),
                "_allBloodImage": [ref(s) for _, s in blood]}),
        ],
        children=[
            obj(ids, "Model", components=[
                comp(ids, "Animator", {"defaultState": "Idle"}, cid=anim),
                comp(ids, "Renderer", {"sharedMaterial": asset("Materials/EnemyStop")},
                     cid=renderer),
            ]),
            obj(ids, "Aim", position=(0, 1.2, 0), oid=aim),
        ] + [
            # Ragdoll parts: asleep and out of the kill zones' reach while the enemy lives.
            obj(ids, name, position=pos, tag="EnemyDead", oid=o, components=[
                comp(ids, "Rigidbody", {"mass": 0.5, "isKinematic": True}, cid=b),
                comp(ids, "SphereCollider", {"isTrigger": True, "radius": r, "enabled": False},
                     cid=c),
            ]) for (name, pos, r), (o, b, c) in zip(parts, ragdoll)
        ] + [
            obj(ids, "BloodSprite%d" % i, euler=(90, 0, 0), active=False, oid=o, components=[
                comp(ids, "SpriteRenderer", {"color": [0.6, 0, 0, 1]}, cid=s),
            ]) for i, (o, s) in enumerate(blood)
        ]))


def blot_template(name, color, speed_down):
    ids = Ids()
    sprite = ids()
    return prefab(obj(ids, name, components=[
        comp(ids, "SpriteRenderer", {"color": color}, cid=sprite),
        comp(ids, "BlopHelper", {"_sp": ref(sprite), "_speedDown": speed_down}),
    ]))


def cell_template():
    ids = Ids()
    return prefab(obj(ids, "Cell", components=[
        comp(ids, "Renderer", {"sharedMaterial": asset("Materials/Cell")}),
    ]))


# ---------------------------------------------------------------------------
# Level pieces

def camera(ids):
    cam = ids()
    view = ids()
    root = obj(ids, "GameCamera", position=(0, 14, -9), euler=(53.130104, 0, 0), components=[
        comp(ids, "Camera", {"fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 300},
             cid=cam),
        # The level's camera goes with the level.
        comp(ids, "GameCamera.GameCameraView",
             {"gameRendererCamera": ref(cam), "isCleanupOnLevelDestroy": True}, cid=view),
    ])
    return root, view


def spawner(ids, x, z, count, cells, yaw=0):
    return obj(ids, "Spawner", position=(x, 0, z), euler=(0, yaw, 0), components=[
        comp(ids, "SpawnCountHelper", {"enemyCountSpawn": count, "_Cell": cells}),
    ])


TRAP_TIMING = {
    # delay, active, switch-off, cool-down (seconds)
    "Spear": (0.8, 1.0, 0.5, 1.2),
    "Stone": (1.0, 0.8, 0.6, 1.4),
    "Saw": (0.6, 1.2, 0.4, 1.0),
    "Fire": (0.9, 1.5, 0.5, 1.1),
}
TRAP_TYPE = {"Spear": 0, "Stone": 1, "Saw": 2, "Fire": 3}


def trap(ids, kind, x, z, size=5.0):
    zone_obj, zone_collider, zone_view = ids(), ids(), ids()
    trap_anim, effect = ids(), ids()
    model, circle = ids(), ids()
    delay, active, off, cool = TRAP_TIMING[kind]
    zone = obj(ids, kind + "KillZone", position=(x, 1, z), oid=zone_obj, components=[
        comp(ids, "BoxCollider", {"isTrigger": True, "enabled": False, "size": [size, 2, size]},
             cid=zone_collider),
        comp(ids, "DeadSquareView", {"_trapType": TRAP_TYPE[kind]}, cid=zone_view),
    ], children=[
        obj(ids, kind + "Model", position=(0, -1, 0), components=[
            comp(ids, "Animator", {"defaultState": "DActive"}, cid=trap_anim),
        ]),
        obj(ids, kind + "Effect", active=kind != "Fire", components=[
            comp(ids, "ParticleSystem", {"loop": kind == "Fire", "duration": 0.6}, cid=effect),
        ]),
    ])
    button = obj(ids, kind + "Button", position=(x + size / 2 + 1.5, 0, z - size / 2), components=[
        comp(ids, "Renderer", {"sharedMaterial": asset("Materials/ButtonReady")}),
        comp(ids, "BoxCollider", {"isTrigger": True, "size": [1.5, 1, 1.5], "center": [0, 0.5, 0]}),
        comp(ids, "ButtonView", {
            "_delayActivateTrap": delay, "_delayDActivateTrap": off, "_timeActiveTrap": active,
            "_coolDownActivate": cool, "_allCollider": [ref(zone_collider)],
            "_allanimator": [ref(trap_anim)], "_activatePS": [ref(effect)],
            "_doExplosive": kind == "Stone", "_doFire": kind == "Fire",
            "_speedDown": 12.0, "_distacedown": 0.15, "_model": ref(model),
            "_deadView": ref(zone_view), "_imageCircle": ref(circle)}),
    ], children=[
        obj(ids, "Model", position=(0, 0.1, 0), oid=model),
        {"id": ids(), "name": "CoolDownCircle",
         "rectTransform": {"id": ids(), "sizeDelta": [1.5, 1.5]},
         "components": [comp(ids, "Image", {"fillAmount": 1, "raycastTarget": False}, cid=circle)]},
    ])
    return [zone, button]


def gun(ids, x, z, radius=8.0, reload=0.35):
    gun_obj, gun_view, gun_anim, muzzle = ids(), ids(), ids(), ids()
    model = ids()
    gun_node = obj(ids, "Gun", position=(x, 0, z), oid=gun_obj, components=[
        comp(ids, "Animator", {"defaultState": "Idle"}, cid=gun_anim),
        comp(ids, "GunView", {"_delayBulletBullet": reload, "_radiusActivate": radius,
                              "_allPsShoot": [ref(muzzle)]}, cid=gun_view),
    ], children=[
        obj(ids, "Muzzle", position=(0, 1.5, 0.8), components=[
            comp(ids, "ParticleSystem", {"loop": False, "duration": 0.1}, cid=muzzle),
        ]),
    ])
    button = obj(ids, "GunButton", position=(x + 2.5, 0, z - 2.5), components=[
        comp(ids, "Renderer", {"sharedMaterial": asset("Materials/ButtonReady")}),
        comp(ids, "BoxCollider", {"isTrigger": True, "size": [1.5, 1, 1.5], "center": [0, 0.5, 0]}),
        comp(ids, "ButtonGunView", {
            "_delayActivateTrap": 0.8, "_timeActiveTrap": 3.0, "_gunView": ref(gun_view),
            "_coolDownActivate": 1.0, "_speedDown": 12.0, "_distacedown": 0.15,
            "_model": ref(model), "_allAnimGun": [ref(gun_anim)]}),
    ], children=[obj(ids, "Model", position=(0, 0.1, 0), oid=model)])
    return [gun_node, button]


def save_zone(ids, x, z, size=4.0):
    return obj(ids, "SaveZone", position=(x, 1, z), components=[
        comp(ids, "BoxCollider", {"isTrigger": True, "size": [size, 2, size]}),
        comp(ids, "SaveZoneView"),
    ])


def finish_and_helicopter(ids, x, z):
    landing, hel_view = ids(), ids()
    finish = obj(ids, "Finish", position=(x, 1, z), components=[
        comp(ids, "BoxCollider", {"isTrigger": True, "size": [3, 2, 3]}),
        comp(ids, "FinishLogick"),
    ])
    pad = obj(ids, "LandingPoint", position=(x, 3, z + 2), oid=landing)
    hel = obj(ids, "Helicopter", position=(x, 40, z + 2), components=[
        comp(ids, "HelView", {"_downTarget": ref(landing)}, cid=hel_view),
    ], children=[obj(ids, "Rotor", position=(0, 1.5, 0))])
    return [finish, pad, hel], hel_view


def level(name, spawners=(), traps=(), guns=(), save_zones=(), finish=None, spawn=(0, 1, 0)):
    ids = Ids()
    root_id, root_tr = ids(), ids()
    cam, cam_view = camera(ids)
    spawn_obj = obj(ids, "PlayerSpawn", position=spawn)
    spawn_target = obj(ids, "Spawners", children=[spawner(ids, *s) for s in spawners])
    children = [cam, spawn_obj, spawn_target]
    for t in traps:
        children += trap(ids, *t)
    for g in guns:
        children += gun(ids, *g)
    for s in save_zones:
        children.append(save_zone(ids, *s))
    hel_view = None
    if finish:
        pieces, hel_view = finish_and_helicopter(ids, *finish)
        children += pieces
    fields = {"_gameCamera": ref(cam_view), "_trSpawnTarget": ref(spawn_target["id"]),
              "_playerSpawn": ref(spawn_obj["id"])}
    if hel_view:
        fields["_helView"] = ref(hel_view)
    root = {"id": root_id, "name": name, "transform": {"id": root_tr, "position": [0, 0, 0]},
            "components": [comp(ids, "Core.GameLevels.LevelSchema", fields)],
            "children": children}
    return prefab(root)


# (x, z, enemies, cells per side)
LEVELS = [
    # A short first level: one trap, three enemies behind it, the finish to the right.
    ("Level01", False, dict(
        spawners=[(0, 20, 3, 2)],
        traps=[("Spear", 0, 8)],
        finish=(11, 0))),
    # The arena: every trap kind, a turret, two overlapping save zones, the helicopter.
    ("Level02", True, dict(
        spawners=[(-19, 8, 3, 2), (19, 8, 3, 2), (-19, 22, 3, 2), (19, 22, 3, 2), (0, 36, 3, 2),
                  (4, -13, 2, 2)],
        traps=[("Spear", -12, 8), ("Stone", 12, 8), ("Saw", -12, 22), ("Fire", 12, 22)],
        guns=[(0, 30)],
        save_zones=[(-5, -6), (-2.5, -6)],
        finish=(10, -14))),
    # No enemies: the helicopter comes at once.
    ("Level03", False, dict(
        traps=[("Saw", 6, 8)],
        finish=(0, 14))),
    # A larger field with two turrets.
    ("Level04", True, dict(
        spawners=[(-26, 14, 4, 2), (26, 14, 4, 2), (-16, 36, 4, 3), (16, 36, 4, 3), (0, 24, 2, 2)],
        traps=[("Saw", -18, 14), ("Spear", 18, 14), ("Stone", 0, 16)],
        guns=[(-12, 30), (12, 30)],
        save_zones=[(0, -5)],
        finish=(0, -18))),
]


def benchmark_level():
    # About a thousand enemies on a 10 x 10 block of spawners, every trap kind and guns
    # cycling among them; only the benchmark loads it.
    spawners = [(-45 + 10 * i, 20 + 10 * j, 10, 4) for i in range(10) for j in range(10)]
    # The traps in a row before the block and the guns in a row behind it, so that no
    # grid cell lies in a kill zone.
    traps = [(kind, -44 + 8 * n, 8) for n, kind in enumerate(["Spear", "Stone", "Saw", "Fire"] * 3)]
    guns = [(-30 + 20 * i, 122) for i in range(4)]
    return level("Benchmark", spawners=spawners, traps=traps, guns=guns,
                 save_zones=[(0, -6)], finish=(0, -18))


def scaling_level(enemies):
    # The benchmark level's density at any size: spawners of ten enemies 10 m apart in a
    # square block that grows with the count, the same twelve traps in a row before it and
    # the four guns behind it.
    count = -(-enemies // 10)
    columns = 1
    while columns * columns < count:
        columns += 1
    rows = -(-count // columns)
    spawners = []
    for n in range(count):
        i, j = n % columns, n // columns
        x = 10 * i - 5 * (columns - 1)
        spawners.append((x, 20 + 10 * j, min(10, enemies - 10 * n), 4))
    traps = [(kind, -44 + 8 * n, 8) for n, kind in enumerate(["Spear", "Stone", "Saw", "Fire"] * 3)]
    guns = [(-30 + 20 * i, 20 + 10 * rows + 2) for i in range(4)]
    return level("Scaling%d" % enemies, spawners=spawners, traps=traps, guns=guns,
                 save_zones=[(0, -6)], finish=(0, -18))


def game_levels_config():
    return {"type": "GameLevelsConfig", "fields": {"gameLevels": [
        {"levelSchema": asset("Levels/" + name), "reusable": reusable}
        for name, reusable, _ in LEVELS]}}


def files():
    out = {
        "Prefabs/Player.json": player_template(),
        "Prefabs/Enemy.json": enemy_template(),
        "Prefabs/GridCell.json": cell_template(),
        "Prefabs/Blood.json": blot_template("Blood", [0.55, 0.0, 0.0, 1.0], 0.35),
        "Prefabs/Blob.json": blot_template("Blob", [0.35, 0.0, 0.05, 1.0], 0.15),
        "Materials/Player.json": material([0.2, 0.5, 1.0, 1.0]),
        "Materials/EnemyRun.json": material([1.0, 0.3, 0.2, 1.0]),
        "Materials/EnemyStop.json": material([0.6, 0.6, 0.6, 1.0]),
        "Materials/ButtonReady.json": material([0.2, 0.9, 0.2, 1.0]),
        "Materials/ButtonBusy.json": material([0.9, 0.2, 0.2, 1.0]),
        "Materials/Cell.json": material([0.3, 0.3, 0.3, 0.4]),
        "Configs/GameLevelsConfig.json": game_levels_config(),
        "Levels/Benchmark.json": benchmark_level(),
    }
    for name, _, setup in LEVELS:
        out["Levels/%s.json" % name] = level(name, **setup)
    return {path: json.dumps(data, indent=1) + "\n" for path, data in out.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = pathlib.Path(__file__).resolve().parent.parent
    parser.add_argument("--out", type=pathlib.Path, default=root / "assets")
    parser.add_argument("--check", action="store_true",
                        help="fail when a written file differs from what would be written")
    parser.add_argument("--enemies", type=int, nargs="+", metavar="N",
                        help="write only scaling levels with N enemies each (1 to 100000)")
    args = parser.parse_args()
    written = files()
    if args.enemies:
        if args.check or args.out.resolve() == (root / "assets").resolve():
            parser.error("--enemies writes into its own --out folder, not the shipped content")
        if any(n < 1 or n > 100000 for n in args.enemies):
            parser.error("--enemies takes counts from 1 to 100000")
        written = {"Levels/Scaling%d.json" % n: json.dumps(scaling_level(n), indent=1) + "\n"
                   for n in args.enemies}
    stale = []
    for relative, text in sorted(written.items()):
        path = args.out / relative
        if args.check:
            if not path.exists() or path.read_text() != text:
                stale.append(relative)
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        with tempfile.NamedTemporaryFile("w", dir=path.parent, delete=False) as tmp:
            tmp.write(text)
        os.chmod(tmp.name, 0o644)
        pathlib.Path(tmp.name).replace(path)
    if stale:
        print("make_levels.py: out of date (run tools/make_levels.py): " + ", ".join(stale),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
