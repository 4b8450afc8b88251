#!/usr/bin/env python3
"""A stand-in for the Linux engine under Wine: reads NUL-ended commands on descriptor 3
and answers each on descriptor 4, as the engine does with --remote-debugging-pipe, until
its input ends. Its answer names the folder its descriptors came from, so a test can
tell that the folder is gone."""
import json
import os
import sys

def main():
    source = os.readlink("/proc/self/fd/3")
    pending = b""
    with os.fdopen(3, "rb", buffering=0) as commands, os.fdopen(4, "wb", buffering=0) as answers:
        while True:
            chunk = commands.read(65536)
            if not chunk:
                return 0
            pending += chunk
            while b"\0" in pending:
                message, pending = pending.split(b"\0", 1)
                ask = json.loads(message)
                answer = {"id": ask.get("id"), "result": {"fifo": source, "argv": sys.argv[1:]}}
                answers.write(json.dumps(answer).encode() + b"\0")

if __name__ == "__main__":
    sys.exit(main())
