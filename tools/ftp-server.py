#!/usr/bin/env python3
"""A loopback FTP server for tests and scenarios.

One account, one root folder, a free port on 127.0.0.1, or the one --port names (printed as
"PORT n" on standard output once listening). Every command received is appended to the log file before it is
answered, the argument of PASS written as ****. Files in the state folder change how it
behaves, each read when it matters:

  drop    a number N: the next upload drops the connection after N bytes
  short   a number N: the next upload is answered 226 but only its first N bytes are kept
  frozen  present: the server answers nothing, greets no new connection, until it is removed;
          it writes frozen.now once it stands still
  slow    a number N: from then on uploads are taken at N bytes a second (0: at full speed),
          over data connections made as a thin line's
  dropreply  a command name (RNTO, STOR, DELE): the next such command is carried out, then the
          control connection is dropped instead of its answer
  dropbefore  a command name (RNFR, RNTO, STOR, SIZE, ...): when the next such command arrives
          the control connection is dropped, the command neither carried out nor answered

Forms of servers met in offices:
  --nosize        neither SIZE nor MLST
  --norename      every RNFR and RNTO refused (550), as on upload-only accounts
  --noclobber     RNTO onto a name that exists refused (550)
  --hidedot       LIST and NLST of a folder leave out names beginning with "." unless given -a;
                  a name listed by itself is shown
  --listing unix7 LIST lines without the group column
  --listing dos   LIST lines in the DOS form "12-16-26  09:00AM  1234 name"
  --namelimit N   a name of more than N bytes refused (553) in STOR, RNFR and RNTO
  --nodotwrite    STOR and RNTO of a name beginning with "." refused (550), as servers that
                  forbid writing dot files do
  --uploadonly    RNFR, RNTO and DELE refused (550): an account that may only list and store
  --hidedotall    LIST and NLST leave out names beginning with "." even when given -a, and a dot
                  name listed by itself is not found (550)
  --storrefused   every STOR refused with "550 PATH: Permission denied", the path as given: a
                  read-only account
  --autorename    a STOR onto a name that exists stores under the first free NAME.1, NAME.2 ...
                  and is answered 226 all the same: a server that never overwrites and keeps both
  --noreplace     a STOR onto a name that exists refused (553 Could not create file.), SITE
                  refused (550): with --uploadonly, an account that may store new names only
  --nodelete      DELE refused (550), renames allowed: a server that keeps every file it was
                  given; with --autorename, one that keeps every file and never overwrites

The server ends when its standard input closes (the harness that started it went away) or on
SIGTERM.
"""
import argparse
import os
import signal
import socket
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import ActiveDTP, DTPHandler, FTPHandler, PassiveDTP
from pyftpdlib.servers import FTPServer


def read_number(path, remove):
    try:
        with open(path) as f:
            n = int(f.read().strip() or "0")
    except (OSError, ValueError):
        return None
    if remove:
        try:
            os.remove(path)
        except OSError:
            pass
    return n


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--root", required=True)
    ap.add_argument("--log", required=True)
    ap.add_argument("--state", required=True)
    ap.add_argument("--readonly", action="store_true")
    ap.add_argument("--nosize", action="store_true")
    ap.add_argument("--norename", action="store_true")
    ap.add_argument("--noclobber", action="store_true")
    ap.add_argument("--hidedot", action="store_true")
    ap.add_argument("--listing", choices=("unix", "unix7", "dos"), default="unix")
    ap.add_argument("--namelimit", type=int, default=0)
    ap.add_argument("--nodotwrite", action="store_true")
    ap.add_argument("--uploadonly", action="store_true")
    ap.add_argument("--hidedotall", action="store_true")
    ap.add_argument("--storrefused", action="store_true")
    ap.add_argument("--autorename", action="store_true")
    ap.add_argument("--noreplace", action="store_true")
    ap.add_argument("--nodelete", action="store_true")
    ap.add_argument("--port", type=int, default=0)
    args = ap.parse_args()

    log = open(args.log, "a", buffering=1, encoding="utf-8", errors="replace")
    drop_file = os.path.join(args.state, "drop")
    short_file = os.path.join(args.state, "short")
    frozen_file = os.path.join(args.state, "frozen")
    slow_file = os.path.join(args.state, "slow")
    dropreply_file = os.path.join(args.state, "dropreply")
    dropbefore_file = os.path.join(args.state, "dropbefore")

    def vanish(channel):
        # Gone without a reply, as a server that crashed or lost its link.
        try:
            channel.socket.close()
        except OSError:
            pass
        channel.close()

    class OfficeFS(AbstractedFS):
        def listdir(self, path):
            names = AbstractedFS.listdir(self, path)
            if args.hidedotall or (args.hidedot and not self.cmd_channel.show_dot):
                names = [n for n in names if not n.startswith(".")]
            return names

        def format_list(self, basedir, listing, ignore_err=True):
            if args.listing == "unix":
                yield from AbstractedFS.format_list(self, basedir, listing, ignore_err)
                return
            for name in listing:
                try:
                    st = self.lstat(os.path.join(basedir, name))
                except OSError:
                    continue
                is_dir = (st.st_mode & 0o170000) == 0o040000
                when = time.localtime(st.st_mtime)
                if args.listing == "dos":
                    size = "<DIR>" if is_dir else str(st.st_size)
                    line = "%s  %s %20s %s\r\n" % (
                        time.strftime("%m-%d-%y", when), time.strftime("%I:%M%p", when), size, name)
                else:
                    line = "%s 1 owner %8d %s %s\r\n" % (
                        "drwxr-xr-x" if is_dir else "-rw-r--r--", st.st_size,
                        time.strftime("%b %d %H:%M", when), name)
                yield line.encode("utf8", self.cmd_channel.unicode_errors)

    def as_a_thin_line(sock):
        # A slow server's data connection is set, before it is made, as one over a real line:
        # segments of an Internet path's size rather than the loopback's 64 KB, and a receive
        # buffer of a quarter second's data, so that what the line cannot take yet waits on the
        # sender's side, and the sender sees the pace of the reads segment by segment.
        rate = read_number(slow_file, False)
        if rate:
            for level, option, value in ((socket.IPPROTO_TCP, socket.TCP_MAXSEG, 1400),
                                         (socket.SOL_SOCKET, socket.SO_RCVBUF, max(4096, min(rate // 4, 256 * 1024)))):
                try:
                    sock.setsockopt(level, option, value)
                except OSError:
                    pass

    class ThinPassiveDTP(PassiveDTP):
        def listen(self, num):
            as_a_thin_line(self.socket)
            return PassiveDTP.listen(self, num)

    class ThinActiveDTP(ActiveDTP):
        def connect(self, addr):
            as_a_thin_line(self.socket)
            return ActiveDTP.connect(self, addr)

    class ControlledDTP(DTPHandler):
        def __init__(self, sock, cmd_channel):
            self.rate = read_number(slow_file, False) or 0
            self.taken = 0
            self.since = None
            self.sleeper = None
            DTPHandler.__init__(self, sock, cmd_channel)
            if self.rate:
                self.ac_in_buffer_size = max(512, min(self.rate // 8, 16384))

        def recv(self, buffer_size):
            chunk = DTPHandler.recv(self, buffer_size)
            if self.rate and chunk:
                # Reads pause whenever they run ahead of the rate.
                now = time.monotonic()
                if self.since is None:
                    self.since = now
                self.taken += len(chunk)
                ahead = self.since + self.taken / self.rate - now
                if ahead > 0.002:
                    self.del_channel()

                    def wake():
                        self.sleeper = None
                        if not self._closed:
                            self.add_channel(events=self.ioloop.READ)

                    self.sleeper = self.ioloop.call_later(ahead, wake, _errback=self.handle_error)
            return chunk

        def close(self):
            if self.sleeper is not None:
                self.sleeper.cancel()
                self.sleeper = None
            DTPHandler.close(self)

        def handle_read(self):
            DTPHandler.handle_read(self)
            limit = getattr(self.cmd_channel, "drop_limit", None)
            if limit is not None and self.tot_bytes_received >= limit:
                self.cmd_channel.drop_limit = None
                channel = self.cmd_channel
                try:
                    self.socket.close()
                except OSError:
                    pass
                vanish(channel)
                self.close()

        handle_read_event = handle_read  # the loop calls this name

    def hidden_for_good(arg):
        name = arg.rstrip("/").rsplit("/", 1)[-1]
        return args.hidedotall and name.startswith(".") and name not in (".", "..")

    def command_in(path):
        # The command name a control file holds, in capitals; None without the file.
        try:
            with open(path) as f:
                return f.read().strip().upper()
        except OSError:
            return None

    def name_too_long(path):
        return args.namelimit and len(os.path.basename(path).encode("utf8", "surrogateescape")) > args.namelimit

    def dot_name_refused(path):
        return args.nodotwrite and os.path.basename(path).startswith(".")

    class LoggingHandler(FTPHandler):
        dtp_handler = ControlledDTP
        passive_dtp = ThinPassiveDTP
        active_dtp = ThinActiveDTP
        abstracted_fs = OfficeFS
        drop_limit = None
        short_limit = None
        show_dot = False
        drop_reply = False
        given_arg = ""

        def pre_process_command(self, line, cmd, arg):
            shown = "****" if cmd.upper() == "PASS" else line.strip()
            if cmd.upper() == "PASS":
                shown = "PASS ****"
            log.write(shown.replace("\r", "\\r").replace("\n", "\\n") + "\n")
            log.flush()
            if command_in(dropbefore_file) == cmd.upper():
                os.remove(dropbefore_file)
                vanish(self)
                return
            self.show_dot = False
            self.given_arg = arg
            if cmd.upper() in ("LIST", "NLST"):
                # Options as ls takes them ("-a", "-la") come before the path.
                words = arg.split(" ", 1) if arg else []
                if words and words[0].startswith("-"):
                    self.show_dot = "a" in words[0].lower()
                    arg = words[1] if len(words) > 1 else ""
                if hidden_for_good(arg):
                    self.respond("550 No such file or directory.")
                    return
            if command_in(dropreply_file) == cmd.upper():
                os.remove(dropreply_file)
                self.drop_reply = True
            return FTPHandler.pre_process_command(self, line, cmd, arg)

        def respond(self, resp, *rest, **options):
            if self.drop_reply and not resp.startswith("1"):
                self.drop_reply = False
                vanish(self)
                return
            FTPHandler.respond(self, resp, *rest, **options)

        def ftp_STOR(self, file, mode="w"):
            if args.storrefused:
                self.respond("550 %s: Permission denied" % self.given_arg)
                return
            if name_too_long(file):
                self.respond("553 File name too long.")
                return
            if dot_name_refused(file):
                self.respond("550 Permission denied.")
                return
            if args.noreplace and self.fs.lexists(file):
                self.respond("553 Could not create file.")
                return
            if args.autorename and mode == "w" and self.fs.lexists(file):
                n = 1
                while self.fs.lexists("%s.%d" % (file, n)):
                    n += 1
                file = "%s.%d" % (file, n)
            self.drop_limit = read_number(drop_file, True)
            self.short_limit = read_number(short_file, True)
            return FTPHandler.ftp_STOR(self, file, mode)

        def ftp_DELE(self, path):
            if args.nodelete:
                self.respond("550 Could not delete %s: Operation not permitted" % self.given_arg)
                return
            return FTPHandler.ftp_DELE(self, path)

        def ftp_SITE_CHMOD(self, path, mode):
            if args.noreplace:
                self.respond("550 Permission denied.")
                return
            return FTPHandler.ftp_SITE_CHMOD(self, path, mode)

        def ftp_RNFR(self, path):
            if name_too_long(path):
                self.respond("553 File name too long.")
                return
            return FTPHandler.ftp_RNFR(self, path)

        def ftp_RNTO(self, path):
            if name_too_long(path):
                self._rnfr = None
                self.respond("553 File name too long.")
                return
            if dot_name_refused(path):
                self._rnfr = None
                self.respond("550 Permission denied.")
                return
            if args.noclobber and self._rnfr and self.fs.lexists(path):
                self._rnfr = None
                self.respond("550 File exists.")
                return
            return FTPHandler.ftp_RNTO(self, path)

        def on_file_received(self, file):
            # Answered as complete, but only the first bytes are kept.
            if self.short_limit is not None:
                limit, self.short_limit = self.short_limit, None
                try:
                    os.truncate(file, min(limit, os.path.getsize(file)))
                except OSError:
                    pass

    if args.nosize:
        LoggingHandler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in ("SIZE", "MLST")}

    authorizer = DummyAuthorizer()
    if args.readonly:
        perm = "elr"
    elif args.uploadonly:
        perm = "elramw"
    elif args.norename:
        perm = "elradmw"
    else:
        perm = "elradfmw"
    authorizer.add_user(args.user, args.password, args.root, perm=perm)
    LoggingHandler.authorizer = authorizer
    LoggingHandler.banner = "Loopback FTP server ready."
    LoggingHandler.auth_failed_timeout = 0
    LoggingHandler.permit_foreign_addresses = False

    import logging
    logging.basicConfig(level=logging.CRITICAL)

    server = FTPServer(("127.0.0.1", args.port), LoggingHandler)
    server.max_cons = 64
    port = server.socket.getsockname()[1]

    def while_frozen():
        # The whole loop stands still: no reply, no greeting, no data taken. "frozen.now" tells
        # the harness that it does.
        if not os.path.exists(frozen_file):
            return
        open(frozen_file + ".now", "w").close()
        while os.path.exists(frozen_file):
            time.sleep(0.02)
        os.remove(frozen_file + ".now")

    server.ioloop.call_every(0.02, while_frozen)
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()

    def watch_stdin():
        try:
            while sys.stdin.buffer.read(1024):
                pass
        except OSError:
            pass
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    signal.signal(signal.SIGTERM, lambda *a: os._exit(0))
    # A bounded wait, so the scheduled checks run with no connection open too.
    server.serve_forever(timeout=0.05, handle_exit=False)


if __name__ == "__main__":
    main()
