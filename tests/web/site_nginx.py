"""The built site served as a school's web server serves it: a copy owned by root, served by
Debian's nginx with gzip_static and brotli_static, its worker running as another user
(www-data, or nobody), started here on a free port with its own configuration and prefix in a
temporary folder. Every file of the site must answer 200, with the precompressed copy that
the request asks for (br, gzip) where the site has one and the file itself otherwise, and as
it is to a request for identity.

    python3 site_nginx.py SITE

Run by an ordinary user, nginx and its worker run as that user, who owns the copy: that
checks what nginx serves, but not that another user may read it (site_modes.py checks the
modes). Exits 0 when it holds, 77 (a skip, with the reason) when nginx or its brotli module
cannot be had, 1 otherwise.
"""

import grp
import http.client
import os
import pwd
import shutil
import socket
import subprocess
import sys
import tempfile
import time

NGINX = shutil.which("nginx") or "/usr/sbin/nginx"
BROTLI_MODULE = "/usr/lib/nginx/modules/ngx_http_brotli_static_module.so"
MIME_TYPES = "/etc/nginx/mime.types"

CONFIG = """\
load_module {module};
{user}
worker_processes 1;
pid {prefix}/nginx.pid;
error_log {prefix}/error.log;
events {{ worker_connections 64; }}
http {{
    include {mime_types};
    access_log off;
    client_body_temp_path {prefix}/body;
    proxy_temp_path {prefix}/proxy;
    fastcgi_temp_path {prefix}/fastcgi;
    uwsgi_temp_path {prefix}/uwsgi;
    scgi_temp_path {prefix}/scgi;
    gzip_static on;
    brotli_static on;
    server {{
        listen 127.0.0.1:{port};
        root {prefix}/site;
    }}
}}
"""


def skip(why):
    print(f"# SKIP {why}")
    sys.exit(77)


def worker_user():
    """The user nginx's worker runs as: another than root where it can."""
    if os.geteuid() != 0:
        return pwd.getpwuid(os.geteuid()).pw_name
    for name in ("www-data", "nobody"):
        try:
            return pwd.getpwnam(name).pw_name
        except KeyError:
            pass
    skip("no user www-data or nobody for nginx's worker to run as")


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def start_nginx(prefix, user):
    """nginx serving prefix/site, and its port; another free port where one was taken."""
    for _ in range(5):
        port = free_port()
        group = grp.getgrgid(pwd.getpwnam(user).pw_gid).gr_name
        with open(os.path.join(prefix, "nginx.conf"), "w") as config:
            config.write(CONFIG.format(
                module=BROTLI_MODULE, mime_types=MIME_TYPES, prefix=prefix, port=port,
                user=f"user {user} {group};" if os.geteuid() == 0 else ""))
        nginx = subprocess.Popen([NGINX, "-p", prefix, "-e", os.path.join(prefix, "error.log"),
                                  "-c", os.path.join(prefix, "nginx.conf"), "-g", "daemon off;"])
        # nginx writes its pid file once it holds the port (a connection could reach
        # another program that took the port meanwhile).
        while nginx.poll() is None:
            if os.path.exists(os.path.join(prefix, "nginx.pid")):
                return nginx, port
            time.sleep(0.05)
        log = read_log(prefix)
        if "Address already in use" not in log:
            raise SystemExit(f"nginx ended at its start ({nginx.returncode}):\n{log}")
    raise SystemExit("nginx found no free port in five tries")


def read_log(prefix):
    try:
        with open(os.path.join(prefix, "error.log"), errors="replace") as log:
            return log.read()
    except OSError:
        return ""


def workers_users(master):
    """The users that the master's workers run as."""
    users = set()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/status") as status:
                fields = dict(line.split(":", 1) for line in status if ":" in line)
        except OSError:
            continue
        if int(fields["PPid"]) == master:
            users.add(pwd.getpwuid(int(fields["Uid"].split()[0])).pw_name)
    return users


def read(path):
    with open(path, "rb") as file:
        return file.read()


def faults_of_answers(site, port):
    """What nginx answers wrong for each file of the site and each coding asked, as lines."""
    faults = []
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    names = sorted(os.path.relpath(os.path.join(folder, name), site)
                   for folder, _, files in os.walk(site) for name in files)
    for name in names + [""]:
        file = os.path.join(site, name or "index.html")
        for coding, suffix in (("br", ".br"), ("gzip", ".gz"), ("identity", None)):
            copy = file + suffix if suffix and os.path.exists(file + suffix) else None
            connection.request("GET", "/" + name, headers={"Accept-Encoding": coding})
            answer = connection.getresponse()
            body = answer.read()
            encoding = answer.getheader("Content-Encoding")
            wanted = coding if copy else None
            if answer.status != 200:
                faults.append(f"/{name} ({coding}): {answer.status} {answer.reason}")
            elif encoding != wanted:
                faults.append(f"/{name} ({coding}): Content-Encoding {encoding}, not {wanted}")
            elif body != read(copy or file):
                wanted_body = os.path.basename(copy or file)
                faults.append(f"/{name} ({coding}): the body is not {wanted_body}")
    connection.close()
    return faults, len(names)


def main():
    site = sys.argv[1]
    if not os.access(NGINX, os.X_OK):
        skip(f"no nginx ({NGINX}): install Debian's nginx and libnginx-mod-http-brotli-static")
    if not os.path.exists(BROTLI_MODULE):
        skip(f"no brotli module for nginx ({BROTLI_MODULE}): "
             "install Debian's libnginx-mod-http-brotli-static")
    user = worker_user()
    prefix = tempfile.mkdtemp(prefix="hangman-nginx-")
    nginx = None
    try:
        # The worker passes through the temporary folder to the copy, which keeps the
        # site's own modes and is owned by whoever runs this (root, in the test command).
        os.chmod(prefix, 0o755)
        shutil.copytree(site, os.path.join(prefix, "site"))
        nginx, port = start_nginx(prefix, user)
        workers = workers_users(nginx.pid)
        owner = pwd.getpwuid(os.stat(os.path.join(prefix, "site")).st_uid).pw_name
        print(f"nginx on port {port}, its worker running as {', '.join(sorted(workers))}, "
              f"serving a copy of the site owned by {owner}")
        if os.geteuid() != 0:
            print("not run as root: the worker runs as the copy's owner, so this checks what "
                  "nginx serves, not that another user may read the site")
        faults, files = faults_of_answers(site, port)
        errors = [line for line in read_log(prefix).splitlines()
                  if "[crit]" in line or "[error]" in line]
        if errors:
            faults.append(f"nginx's error log holds {len(errors)} errors, the first: {errors[0]}")
    finally:
        if nginx:
            nginx.terminate()
            nginx.wait()
        shutil.rmtree(prefix)
    for fault in faults:
        print(fault)
    if faults:
        print(f"FAILED: {len(faults)} wrong answers")
        return 1
    print(f"each of the {files} files and the folder's address answered 200 "
          "to br, gzip and identity")
    return 0


if __name__ == "__main__":
    sys.exit(main())
