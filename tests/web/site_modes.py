"""The site deploys as it is: every file of it is readable by anyone (0644) and every folder
open to anyone (0755), whatever the umask of the build, so that a copy that root makes for a
web server whose workers run as another user serves every file.

    python3 site_modes.py SITE MAKE_SITE CMAKE

checks the built site, SITE, then makes a site with make_site.cmake (MAKE_SITE, run by CMAKE)
under the umask 077 from a stand-in program of mode 0600 and checks that too. Exits 0 when
both hold.
"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile


def wrong_modes(site):
    """The site's files and folders whose modes are not 0644 and 0755, as lines."""
    wrong = []
    for folder, _, files in os.walk(site):
        paths = [(folder, 0o755)] + [(os.path.join(folder, name), 0o644) for name in files]
        for path, wanted in paths:
            mode = stat.S_IMODE(os.lstat(path).st_mode)
            if mode != wanted:
                wrong.append(f"{os.path.relpath(path, site)}: {mode:04o}, not {wanted:04o}")
    return wrong


def site_made_under_umask_077(make_site, cmake, scratch):
    """A site that make_site.cmake makes under the umask 077, its program a stand-in."""
    site = os.path.join(scratch, "site")
    old = os.umask(0o077)
    try:
        # As the build makes them: the folder and the linker's files under the umask.
        os.mkdir(site)
        program = "var program = 'a stand-in, large enough to be compressed';\n" * 64
        stand_ins = {"hangman.js": program.encode(), "hangman.wasm": b"\0asm" + bytes(4096)}
        for name, data in stand_ins.items():
            with open(os.path.join(site, name), "wb") as file:
                file.write(data)
        subprocess.run([cmake, "-DSOURCE=" + os.path.dirname(make_site), "-DSITE=" + site,
                        "-DPYTHON=" + sys.executable, "-DFILES=page.js,icon-192.png",
                        "-P", make_site], check=True)
    finally:
        os.umask(old)
    return site


def main():
    site, make_site, cmake = sys.argv[1:4]
    faults = ["the built site: " + line for line in wrong_modes(site)]
    scratch = tempfile.mkdtemp(prefix="hangman-site-modes-")
    try:
        made = site_made_under_umask_077(make_site, cmake, scratch)
        if not any(name.endswith(".gz") for name in os.listdir(made)):
            faults.append("the site made under umask 077 holds no .gz copy to check")
        faults += ["made under umask 077: " + line for line in wrong_modes(made)]
    finally:
        shutil.rmtree(scratch)
    for fault in faults:
        print(fault)
    if faults:
        print("FAILED: files of the site that a web server's user could not read")
        return 1
    print("every file of the site is 0644 and its folder 0755")
    return 0


if __name__ == "__main__":
    sys.exit(main())
