#!/usr/bin/env python3
"""A loopback FTP server for tests and scenarios.

One account, one root folder, a free port on 127.0.0.1 (printed as "PORT n" on standard
output once listening). Every command received is appended to the log file before it is
answered, the argument of PASS written as ****. Files in the state folder change how it
behaves, each read when it matters:

  drop    a number N: the next upload drops the connection after N bytes
  short   a number N: the next upload is answered 226 but only its first N bytes are kept
  frozen  present: the server answers nothing, greets no new connection, until it is removed;
          it writes frozen.now once it stands still
  slow    a number N: from then on uploads are taken at N bytes a second (0: at full speed)

With --nosize the server knows neither SIZE nor MLST; with --norename it refuses every rename. The server ends when its standard input
closes (the harness that started it went away) or on SIGTERM.
"""
import argparse
import os
import signal
import socket
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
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
    args = ap.parse_args()

    log = open(args.log, "a", buffering=1, encoding="utf-8", errors="replace")
    drop_file = os.path.join(args.state, "drop")
    short_file = os.path.join(args.state, "short")
    frozen_file = os.path.join(args.state, "frozen")
    slow_file = os.path.join(args.state, "slow")

    class ControlledDTP(DTPHandler):
        def __init__(self, sock, cmd_channel):
            self.rate = read_number(slow_file, False) or 0
            self.taken = 0
            self.since = None
            self.sleeper = None
            if self.rate:
                # A receive buffer of its own size, so the sender sees the pace of the reads.
                try:
                    sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 256 * 1024)
                except OSError:
                    pass
            DTPHandler.__init__(self, sock, cmd_channel)
            if self.rate:
                self.ac_in_buffer_size = 16384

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
                # Gone without a reply, as a server that crashed or lost its link.
                try:
                    channel.socket.close()
                except OSError:
                    pass
                try:
                    self.socket.close()
                except OSError:
                    pass
                channel.close()
                self.close()

        handle_read_event = handle_read  # the loop calls this name

    class LoggingHandler(FTPHandler):
        dtp_handler = ControlledDTP
        drop_limit = None
        short_limit = None

        def pre_process_command(self, line, cmd, arg):
            shown = "****" if cmd.upper() == "PASS" else line.strip()
            if cmd.upper() == "PASS":
                shown = "PASS ****"
            log.write(shown.replace("\r", "\\r").replace("\n", "\\n") + "\n")
            log.flush()
            return FTPHandler.pre_process_command(self, line, cmd, arg)

        def ftp_STOR(self, file, mode="w"):
            self.drop_limit = read_number(drop_file, True)
            self.short_limit = read_number(short_file, True)
            return FTPHandler.ftp_STOR(self, file, mode)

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
    perm = "elr" if args.readonly else "elradmw" if args.norename else "elradfmw"
    authorizer.add_user(args.user, args.password, args.root, perm=perm)
    LoggingHandler.authorizer = authorizer
    LoggingHandler.banner = "Loopback FTP server ready."
    LoggingHandler.auth_failed_timeout = 0
    LoggingHandler.permit_foreign_addresses = False

    import logging
    logging.basicConfig(level=logging.CRITICAL)

    server = FTPServer(("127.0.0.1", 0), LoggingHandler)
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
