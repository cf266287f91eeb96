#!/usr/bin/env python3
"""A machine at the other end of a pseudo-terminal, for the transfer benchmarks.

    pty_peer.py --link PATH read [--rate BYTES_PER_S] [--idle-s S] [--out FILE]
        reads what arrives (at full speed, or paced to the rate) until nothing has come
        for S seconds after the first byte, then prints bytes=, seconds= and bytes_per_s=
        (from the first to the last byte).
    pty_peer.py --link PATH write FILE [--delay-s S] [--hold-s S]
        waits S seconds, writes FILE at full speed, keeps the line open S seconds more.

PATH becomes a symbolic link to the slave side; the slave stays open in this process so
the line keeps its settings between opens.
"""
import argparse
import os
import sys
import termios
import time
import tty


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--link", required=True)
    sub = parser.add_subparsers(dest="mode", required=True)
    r = sub.add_parser("read")
    r.add_argument("--rate", type=float, default=0)
    r.add_argument("--idle-s", type=float, default=3)
    r.add_argument("--out")
    w = sub.add_parser("write")
    w.add_argument("file")
    w.add_argument("--delay-s", type=float, default=1)
    w.add_argument("--hold-s", type=float, default=10)
    args = parser.parse_args()

    master, slave = os.openpty()
    tty.setraw(master)
    attrs = termios.tcgetattr(slave)
    tty.setraw(slave)
    if os.path.lexists(args.link):
        os.unlink(args.link)
    os.symlink(os.ttyname(slave), args.link)
    print("ready", flush=True)
    try:
        if args.mode == "read":
            import select
            sink = open(args.out, "wb") if args.out else None
            total = 0
            first = last = None
            chunk = 65536 if args.rate <= 0 else max(1, int(args.rate / 100))
            while True:
                ready, _, _ = select.select([master], [], [], args.idle_s if first else 600)
                if not ready:
                    break
                try:
                    data = os.read(master, chunk)
                except OSError:
                    break
                now = time.monotonic()
                if first is None:
                    first = now
                last = now
                total += len(data)
                if sink:
                    sink.write(data)
                if args.rate > 0:
                    # Paced: the time this many bytes take at the rate.
                    due = first + total / args.rate
                    if due > now:
                        time.sleep(due - now)
            seconds = (last - first) if first else 0
            print(f"bytes={total}")
            print(f"seconds={seconds:.3f}")
            print(f"bytes_per_s={total / seconds if seconds > 0 else 0:.0f}")
        else:
            data = open(args.file, "rb").read()
            time.sleep(args.delay_s)
            view = memoryview(data)
            start = time.monotonic()
            while view:
                n = os.write(master, view[:65536])
                view = view[n:]
            print(f"written={len(data)} seconds={time.monotonic() - start:.3f}", flush=True)
            time.sleep(args.hold_s)
    finally:
        os.unlink(args.link)
        os.close(slave)
        os.close(master)


if __name__ == "__main__":
    sys.exit(main())
