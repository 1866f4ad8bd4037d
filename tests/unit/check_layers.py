#!/usr/bin/env python3
"""The program's folders include one way: a folder includes only the folders below it.

    check_layers.py REPO-ROOT   (ctest: the native test layers)

    app -> menu -> install, uninstall, directx -> forms -> core

The uninstall run undoes what the install run made, with the install's own record, Start-menu
routines and held folders; resources/ holds data (IDs and names) for the menu and the start-up.
Prints each include that runs the other way and exits with 1 when there is one.
"""
import pathlib
import re
import sys

BELOW = {
    "app": {"menu", "install", "uninstall", "directx", "forms", "core", "resources"},
    "menu": {"install", "uninstall", "directx", "forms", "core", "resources"},
    "install": {"forms", "core"},
    "uninstall": {"install", "forms", "core"},
    "directx": {"forms", "core"},
    "forms": {"core"},
    "core": set(),
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main():
    root = pathlib.Path(sys.argv[1])
    wrong = []
    for folder, allowed in BELOW.items():
        for source in sorted((root / folder).glob("*")):
            if source.suffix not in (".cpp", ".h"):
                continue
            for name in INCLUDE.findall(source.read_text(encoding="utf-8")):
                if "/" not in name:
                    continue  # a generated header of the build (bsm_version.h)
                top = name.split("/", 1)[0]
                if top != folder and top not in allowed:
                    wrong.append("%s includes %s" % (source.relative_to(root), name))
    for line in wrong:
        print(line)
    if not wrong:
        print("every include runs one way (%s)" % ", ".join(BELOW))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
