#!/usr/bin/env python3
"""Kills the headless runner with SIGKILL at random moments while it plays itself, many times
over one data folder, and checks after every kill that prefs.json still parses and that the
saved level index never went backwards.

    tools/kill_test.py [--kills 300] [--runner build/headless] [--max-wait 3.0] [--seed N]

Exits 1 at the first damaged file or lost progress, naming the kill and keeping the folder.
"""

import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LEVEL_KEY = "Core.UserData.UserDataCurrentGameLevelComponent"


def saved_level(prefs):
    """The level index in prefs.json, None when nothing is saved yet; raises when damaged."""
    if not os.path.exists(prefs):
        return None
    with open(prefs, "rb") as f:
        document = json.loads(f.read().decode("utf-8"))
    if not isinstance(document, dict):
        raise ValueError("prefs.json is not an object")
    if "playerData" not in document:
        return None
    data = json.loads(document["playerData"])
    return int(data[LEVEL_KEY])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kills", type=int, default=300)
    parser.add_argument("--runner", default="build/headless")
    parser.add_argument("--max-wait", type=float, default=3.0,
                        help="longest run before a kill, in seconds")
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()

    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    data = tempfile.mkdtemp(prefix="kill_test_")
    prefs = os.path.join(data, "prefs.json")
    print(f"kill test: {args.kills} kills of {args.runner}, seed {seed}, data in {data}",
          flush=True)

    level = None
    first = None
    started = time.monotonic()
    for kill in range(1, args.kills + 1):
        runner = subprocess.Popen(
            [args.runner, "--autoplay", "win", "--levels", "1000000", "--data-dir", data],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.0, args.max_wait))
        exited = runner.poll()
        runner.send_signal(signal.SIGKILL)
        runner.wait()
        if exited is not None:
            print(f"kill test: kill {kill}: the runner had already ended with {exited}",
                  file=sys.stderr)
            return 1
        try:
            now = saved_level(prefs)
        except (ValueError, KeyError, TypeError, UnicodeDecodeError) as error:
            print(f"kill test: kill {kill}: prefs.json is damaged ({error}); kept in {data}",
                  file=sys.stderr)
            return 1
        if level is not None and (now is None or now < level):
            print(f"kill test: kill {kill}: the saved level index went from {level} to {now};"
                  f" kept in {data}", file=sys.stderr)
            return 1
        if first is None:
            first = now
        level = now
        if kill % 50 == 0:
            print(f"kill test: {kill} kills, level index {level}", flush=True)

    seconds = time.monotonic() - started
    print(f"kill test: {args.kills} kills survived in {seconds:.0f} s; prefs.json parsed after"
          f" every one, level index {first} -> {level}, never backwards")
    shutil.rmtree(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
