#!/usr/bin/env python3
"""A loopback FTP server for tests and scenarios.

One account, one root folder, a free port on 127.0.0.1 (printed as "PORT n" on standard
output once listening). Every command received is appended to the log file before it is
answered, the argument of PASS written as ****. A file named "drop" in the state folder,
holding a number N, makes the next upload drop the connection after N bytes. The server ends
when its standard input closes (the harness that started it went away) or on SIGTERM.
"""
import argparse
import os
import signal
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--root", required=True)
    ap.add_argument("--log", required=True)
    ap.add_argument("--state", required=True)
    ap.add_argument("--readonly", action="store_true")
    args = ap.parse_args()

    log = open(args.log, "a", buffering=1, encoding="utf-8", errors="replace")
    drop_file = os.path.join(args.state, "drop")

    class DroppingDTP(DTPHandler):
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
        dtp_handler = DroppingDTP
        drop_limit = None

        def pre_process_command(self, line, cmd, arg):
            shown = "****" if cmd.upper() == "PASS" else line.strip()
            if cmd.upper() == "PASS":
                shown = "PASS ****"
            log.write(shown.replace("\r", "\\r").replace("\n", "\\n") + "\n")
            log.flush()
            return FTPHandler.pre_process_command(self, line, cmd, arg)

        def ftp_STOR(self, file, mode="w"):
            try:
                with open(drop_file) as f:
                    self.drop_limit = int(f.read().strip() or "0")
                os.remove(drop_file)
            except (OSError, ValueError):
                pass
            return FTPHandler.ftp_STOR(self, file, mode)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elr" if args.readonly else "elradfmw")
    LoggingHandler.authorizer = authorizer
    LoggingHandler.banner = "Loopback FTP server ready."
    LoggingHandler.auth_failed_timeout = 0
    LoggingHandler.permit_foreign_addresses = False

    import logging
    logging.basicConfig(level=logging.CRITICAL)

    server = FTPServer(("127.0.0.1", 0), LoggingHandler)
    server.max_cons = 64
    port = server.socket.getsockname()[1]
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
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
