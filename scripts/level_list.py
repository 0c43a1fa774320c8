"""The seasons and levels of content/assets/seasons.json, for the content scripts.

levels() -> [(level id, name, folder)] in play order; a level "@asset:levels/level3" is the folder
content/levels/level3 (its asset.json, map.txt, map.png, demo.json).
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
SEASONS = CONTENT / "assets" / "seasons.json"


def seasons():
    return json.loads(SEASONS.read_text())["fields"]["seasons"]


def levels():
    out = []
    for s in seasons():
        for ref in s["levels"]:
            path = ref.removeprefix("@asset:")
            out.append((len(out), path.rsplit("/", 1)[-1], CONTENT / path))
    return out


def folder(level_id):
    """The folder of level `level_id` (an int, or its number as text)."""
    table = levels()
    n = int(level_id)
    if not 0 <= n < len(table):
        raise SystemExit(f"level {n}: the seasons list has levels 0 to {len(table) - 1}")
    return table[n][2]
