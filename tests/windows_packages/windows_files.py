#!/usr/bin/env python3
"""Reads what the Windows package tests check straight from the files' bytes,
without asking Wine, which could read back what it wrote in its own way.

    windows_files.py link FILE.lnk   target=, arguments=, working-directory=, icon=
    windows_files.py pe FILE.exe     machine=, execution-level= (from the manifest) and
                                     icons= (how many icon groups it holds)

A field the file does not hold prints as empty; a malformed file exits with 1.
"""
import struct
import sys
import xml.etree.ElementTree as ElementTree

# Shell link flags (the LinkFlags of a .lnk header).
HAS_TARGET_ID_LIST = 0x1
HAS_LINK_INFO = 0x2
HAS_NAME = 0x4
HAS_RELATIVE_PATH = 0x8
HAS_WORKING_DIR = 0x10
HAS_ARGUMENTS = 0x20
HAS_ICON_LOCATION = 0x40
IS_UNICODE = 0x80

LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


def c_string(data, offset, wide):
    """The NUL-terminated string at offset, ANSI or UTF-16."""
    if wide:
        end = offset
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[offset:end].decode("utf-16-le")
    end = data.index(b"\0", offset)
    return data[offset:end].decode("cp1252")


def read_link(data):
    header_size, clsid, flags = struct.unpack_from("<I16sI", data, 0)
    if header_size != 0x4C or clsid != LINK_CLSID:
        raise ValueError("not a shell link")
    icon_index = struct.unpack_from("<i", data, 0x38)[0]
    offset = header_size
    if flags & HAS_TARGET_ID_LIST:
        (id_list_size,) = struct.unpack_from("<H", data, offset)
        offset += 2 + id_list_size

    target = ""
    if flags & HAS_LINK_INFO:
        info = data[offset:]
        (size, info_header_size, info_flags, _volume, base_path, _network,
         suffix) = struct.unpack_from("<7I", info, 0)
        if info_flags & 1:  # VolumeIDAndLocalBasePath
            if info_header_size >= 0x24:
                base_wide, suffix_wide = struct.unpack_from("<2I", info, 28)
                target = c_string(info, base_wide, True) + c_string(info, suffix_wide, True)
            else:
                target = c_string(info, base_path, False) + c_string(info, suffix, False)
        offset += size

    # The string data: each present string as a count of characters and the
    # characters, in this order. Some writers count the terminating NUL too.
    strings = {}
    wide = bool(flags & IS_UNICODE)
    for flag, name in ((HAS_NAME, "name"), (HAS_RELATIVE_PATH, "relative-path"),
                       (HAS_WORKING_DIR, "working-directory"),
                       (HAS_ARGUMENTS, "arguments"), (HAS_ICON_LOCATION, "icon")):
        if not flags & flag:
            continue
        (count,) = struct.unpack_from("<H", data, offset)
        offset += 2
        length = count * (2 if wide else 1)
        raw = data[offset:offset + length]
        if len(raw) != length:
            raise ValueError("string data cut short")
        offset += length
        strings[name] = (raw.decode("utf-16-le") if wide else raw.decode("cp1252")).rstrip("\0")

    return {
        "target": target,
        "arguments": strings.get("arguments", ""),
        "working-directory": strings.get("working-directory", ""),
        "icon": strings.get("icon", "") + ("," + str(icon_index) if "icon" in strings else ""),
    }


MACHINES = {0x14C: "x86", 0x8664: "x86-64", 0xAA64: "arm64"}
RT_GROUP_ICON = 14
RT_MANIFEST = 24


def resource_entries(section, directory):
    """(id, offset) of each entry of a resource directory; named entries have no id."""
    named, numbered = struct.unpack_from("<HH", section, directory + 12)
    for index in range(named + numbered):
        name, target = struct.unpack_from("<II", section, directory + 16 + 8 * index)
        yield (None if name & 0x80000000 else name), target


def resource_data(section, section_rva, type_id):
    """The bytes of every resource of one type, whatever its name and language."""
    found = []

    def walk(offset, depth):
        for entry_id, target in resource_entries(section, offset):
            if depth == 0 and entry_id != type_id:
                continue
            if target & 0x80000000:
                walk(target & 0x7FFFFFFF, depth + 1)
            else:
                rva, size = struct.unpack_from("<II", section, target)
                found.append(section[rva - section_rva:rva - section_rva + size])

    walk(0, 0)
    return found


def read_pe(data):
    if data[:2] != b"MZ":
        raise ValueError("not an executable")
    (pe_offset,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe_offset:pe_offset + 4] != b"PE\0\0":
        raise ValueError("not a PE executable")
    machine, sections, _, _, _, optional_size = struct.unpack_from("<HHIIIH", data, pe_offset + 4)
    optional = pe_offset + 24
    (magic,) = struct.unpack_from("<H", data, optional)
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva, _ = struct.unpack_from("<II", data, directories + 2 * 8)

    level = ""
    icons = 0
    table = optional + optional_size
    for index in range(sections):
        _, _, rva, raw_size, raw_offset = struct.unpack_from("<8sIIII", data, table + 40 * index)
        if resource_rva and rva <= resource_rva < rva + raw_size:
            section = data[raw_offset:raw_offset + raw_size]
            resources = section[resource_rva - rva:]
            icons = len(resource_data(resources, resource_rva, RT_GROUP_ICON))
            manifests = resource_data(resources, resource_rva, RT_MANIFEST)
            if len(manifests) != 1:
                raise ValueError(f"{len(manifests)} manifests, not one")
            root = ElementTree.fromstring(manifests[0])
            levels = [element.get("level") for element in root.iter()
                      if element.tag.endswith("}requestedExecutionLevel")
                      or element.tag == "requestedExecutionLevel"]
            level = ",".join(levels)
    return {"machine": MACHINES.get(machine, hex(machine)), "execution-level": level,
            "icons": icons}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("link", "pe"):
        sys.exit(__doc__)
    with open(sys.argv[2], "rb") as file:
        data = file.read()
    try:
        fields = read_link(data) if sys.argv[1] == "link" else read_pe(data)
    except (ValueError, struct.error, IndexError, ElementTree.ParseError) as error:
        print(f"{sys.argv[2]}: {error}", file=sys.stderr)
        sys.exit(1)
    for key, value in fields.items():
        print(f"{key}={value}")


if __name__ == "__main__":
    main()
