#!/usr/bin/env python3
"""Reads a built setup.exe back and checks the settings that keep it safe on a player's machine.

    check_exe.py --objdump OBJDUMP setup.exe

- Its import table (as `objdump -p` lists it) names only DLLs that Windows always loads from
  its own folder, the "known DLLs", or that the manifest binds (the common controls): any other
  DLL is looked for beside the program first, where a planted copy would run with the program's
  rights.
- Its manifest resource asks for the execution level "highestAvailable" (an administrator is
  asked once, anyone else runs as themselves) without UI access, and declares UTF-8 as the
  active code page.

Prints what it read; exits with 1 and says why when a setting is wrong, 2 when the file cannot be
read.
"""
import argparse
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

# The known DLLs that every Windows the program supports (7 to 11, 32 and 64 bits) lists
# under HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs.
KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "comdlg32.dll", "gdi32.dll", "imagehlp.dll", "imm32.dll",
    "kernel32.dll", "msctf.dll", "msvcrt.dll", "normaliz.dll", "nsi.dll", "ole32.dll",
    "oleaut32.dll", "psapi.dll", "rpcrt4.dll", "sechost.dll", "setupapi.dll", "shell32.dll",
    "shlwapi.dll", "user32.dll", "wldap32.dll", "ws2_32.dll",
}
# DLLs that a manifest dependency binds to the system's side-by-side store, by the assembly.
MANIFEST_BOUND = {"comctl32.dll": ("Microsoft.Windows.Common-Controls", "6.")}

# What the manifest must say: (element, attribute or None for its text, value).
MANIFEST_SETTINGS = [
    ("requestedExecutionLevel", "level", "highestAvailable"),
    ("requestedExecutionLevel", "uiAccess", "false"),
    ("activeCodePage", None, "UTF-8"),
]

RT_MANIFEST = 24
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1
RESOURCE_DIRECTORY_INDEX = 2


class Unreadable(Exception):
    pass


def imported_dlls(objdump, exe):
    out = subprocess.run([objdump, "-p", exe], check=True, capture_output=True, text=True).stdout
    return [m.group(1) for m in re.finditer(r"^\s*DLL Name:\s*(\S+)\s*$", out, re.MULTILINE)]


class PeImage:
    """Just enough of the PE format to find a resource."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise Unreadable("not an MZ file")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise Unreadable("no PE header")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = {0x10B: optional + 96, 0x20B: optional + 112}.get(magic)
        if directories is None:
            raise Unreadable("unknown optional header 0x%x" % magic)
        self.resource_rva = struct.unpack_from("<I", data, directories + 8 * RESOURCE_DIRECTORY_INDEX)[0]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            vsize, vaddr, rsize, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((vaddr, max(vsize, rsize), raw))

    def offset(self, rva):
        for vaddr, size, raw in self.sections:
            if vaddr <= rva < vaddr + size:
                return raw + rva - vaddr
        raise Unreadable("address 0x%x lies in no section" % rva)

    def resource(self, type_id, name_id):
        """The bytes of the first language of resource (type_id, name_id), or None."""
        if not self.resource_rva:
            return None
        root = self.offset(self.resource_rva)

        def entries(directory):
            named, ids = struct.unpack_from("<HH", self.data, directory + 12)
            for i in range(named + ids):
                yield struct.unpack_from("<II", self.data, directory + 16 + 8 * i)

        def find(directory, wanted):
            for name, target in entries(directory):
                if wanted is None or (not name & 0x80000000 and name == wanted):
                    return target
            return None

        level = root
        for wanted in (type_id, name_id, None):
            target = find(level, wanted)
            if target is None:
                return None
            if wanted is None and target & 0x80000000:
                raise Unreadable("resource language entry is a directory")
            level = root + (target & 0x7FFFFFFF)
        rva, size = struct.unpack_from("<II", self.data, level)
        start = self.offset(rva)
        return self.data[start:start + size]


def local(tag):
    return tag.rsplit("}", 1)[-1]


def manifest_values(root):
    """(element, attribute or None for its text) -> value of the first such element, with
    namespaces dropped."""
    values = {}
    for element in root.iter():
        name = local(element.tag)
        values.setdefault((name, None), (element.text or "").strip())
        for attribute, value in element.attrib.items():
            values.setdefault((name, local(attribute)), value)
    return values


def bound_assemblies(root):
    """(name, version) of each assembly the manifest depends on."""
    found = []
    for dependent in root.iter():
        if local(dependent.tag) != "dependentAssembly":
            continue
        for identity in dependent:
            if local(identity.tag) == "assemblyIdentity":
                found.append((identity.get("name", ""), identity.get("version", "")))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--objdump", required=True)
    parser.add_argument("exe")
    args = parser.parse_args()

    try:
        with open(args.exe, "rb") as f:
            image = PeImage(f.read())
        manifest = image.resource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID)
        dlls = imported_dlls(args.objdump, args.exe)
    except (OSError, Unreadable, struct.error, subprocess.CalledProcessError) as e:
        print("%s: cannot read: %s" % (args.exe, e))
        return 2

    faults = []
    if manifest is None:
        faults.append("no application manifest (RT_MANIFEST 1)")
        values, bound = {}, []
    else:
        try:
            root = ET.fromstring(manifest)
        except ET.ParseError as e:
            print("%s: the manifest is not well-formed XML: %s" % (args.exe, e))
            return 1
        values, bound = manifest_values(root), bound_assemblies(root)
    for element, attribute, want in MANIFEST_SETTINGS:
        got = values.get((element, attribute))
        where = element + ("@" + attribute if attribute else "")
        print("manifest %s = %s" % (where, got))
        if got != want:
            faults.append("manifest %s is %r, not %r" % (where, got, want))

    print("imports: " + ", ".join(dlls))
    if not dlls:
        faults.append("objdump lists no imported DLL")
    for dll in dlls:
        name = dll.lower()
        if name in KNOWN_DLLS:
            continue
        assembly = MANIFEST_BOUND.get(name)
        if assembly and any(n == assembly[0] and v.startswith(assembly[1]) for n, v in bound):
            continue
        faults.append("imports %s, which is neither a known DLL nor bound by the manifest: "
                      "Windows would look for it beside the program first" % dll)

    for fault in faults:
        print("%s: %s" % (args.exe, fault))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
