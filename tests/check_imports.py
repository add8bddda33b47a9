#!/usr/bin/env python3
"""Checks what a Windows program imports at load time, from its PE import table:

- nothing that Windows 7 SP1 without updates lacks, or the program would not start there at all;
- none of the DLLs that the program loads on first use only (shell, Open dialog, COM), which
  would cost every start their loading.

    check_imports.py PROGRAM.exe [...]
"""
import struct
import sys

# Functions of Windows 8 and later, or of Windows 7 only with update KB2533623.
MISSING_ON_WINDOWS_7 = {
    "SetDefaultDllDirectories", "AddDllDirectory", "RemoveDllDirectory",
    "GetSystemTimePreciseAsFileTime", "CreateFile2", "CopyFile2", "GetCurrentThreadStackLimits",
    "SetThreadDescription", "GetThreadDescription", "WaitOnAddress", "WakeByAddressSingle",
    "WakeByAddressAll", "GetOverlappedResultEx", "PrefetchVirtualMemory", "GetProcessMitigationPolicy",
    "SetProcessMitigationPolicy", "GetDpiForWindow", "GetDpiForSystem", "SetProcessDpiAwarenessContext",
    "SetThreadDpiAwarenessContext", "AdjustWindowRectExForDpi", "GetSystemMetricsForDpi",
    "SystemParametersInfoForDpi", "EnableNonClientDpiScaling", "GetDpiForMonitor", "SetProcessDpiAwareness",
}
# DLLs that Windows 7 lacks: the API sets, shcore (8.1) and the universal C runtime.
MISSING_DLL_PREFIXES = ("api-ms-win-", "ext-ms-win-", "shcore.", "ucrtbase.")
# Loaded on first use, from the system folder, never at start.
LOADED_ON_FIRST_USE = {"shell32.dll", "comdlg32.dll", "ole32.dll", "advapi32.dll"}


def imports(path):
    """{dll name: [function names]} of the PE file's import table."""
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError(f"{path}: not a PE file")
    sections_count = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    wide = magic == 0x20B  # PE32+
    directories = optional + (112 if wide else 96)
    import_rva = struct.unpack_from("<I", data, directories + 8)[0]
    sections = []
    for i in range(sections_count):
        s = optional + optional_size + 40 * i
        size, rva, raw_size, raw = struct.unpack_from("<IIII", data, s + 8)
        sections.append((rva, max(size, raw_size), raw))

    def offset(rva):
        for start, size, raw in sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"{path}: address {rva:#x} in no section")

    def text(rva):
        at = offset(rva)
        return data[at:data.index(b"\0", at)].decode("ascii")

    result = {}
    at = offset(import_rva)
    while True:
        lookup, _, _, name, first = struct.unpack_from("<IIIII", data, at)
        if not name:
            break
        functions = []
        entry = offset(lookup or first)
        size, ordinal_flag = (8, 1 << 63) if wide else (4, 1 << 31)
        while True:
            value = struct.unpack_from("<Q" if wide else "<I", data, entry)[0]
            if not value:
                break
            functions.append(f"#{value & 0xFFFF}" if value & ordinal_flag else text((value & 0x7FFFFFFF) + 2))
            entry += size
        result[text(name)] = functions
        at += 20
    return result


def faults(path):
    found = []
    for dll, functions in imports(path).items():
        lower = dll.lower()
        if lower.startswith(MISSING_DLL_PREFIXES):
            found.append(f"imports {dll}, which Windows 7 lacks")
        if lower in LOADED_ON_FIRST_USE:
            found.append(f"imports {dll} at load time; it is to be loaded on first use")
        found += [f"imports {dll}!{f}, which Windows 7 lacks" for f in functions if f in MISSING_ON_WINDOWS_7]
    return found


def main(paths):
    failed = False
    for path in paths:
        found = faults(path)
        for fault in found:
            print(f"{path}: {fault}")
        if not found:
            print(f"{path}: imports only what Windows 7 has, and nothing it loads on first use")
        failed |= bool(found)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
