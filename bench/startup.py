#!/usr/bin/env python3
"""Start-up benchmark: runs the start-up probe of Копилакс, its replica (bench/replica: the
same first frame built of Qt's widgets alone) and the bare window program (one label) as whole
processes, alternating, each timed from its spawn to its first frame flushed (after the
start-up sequence for Копилакс; the teardown is left out), and prints the medians, the ratios
to the replica and to the bare window, the start-up over the bare window in parses of the two
files (timed by bench_parse in the same run) and the peak resident memory against bare + 3 x
the bytes loaded. Before timing, the replica's frame is checked to be the program's, pixel for
pixel.

    startup.py <build folder> [runs] [records]
    startup.py <build folder> --regenerate     the replica from the program's frame now, built
    startup.py --prepare <folder> [records]    only the program folder

The program folder is prepared with settings.ini and an expense and an income month of
<records> records (default: 1000, then 100000) for March, the month of the probe's fixed day.
The replica copies the frame of 1000 records."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

def ledger(cols, records, income):
    heads = (["№", "Наименование", "Получатель", "Сумма", "Дата", "Примечание"] if income else
             ["№", "Наименование", "Кол-во", "Цена", "Покупатель", "Дата", "Время", "Примечание"])
    rows = records + 1
    lines = [str(cols), str(rows)]
    for c in range(cols):
        lines.append(heads[c])
        for r in range(1, rows):
            if c == 0:
                lines.append(str(r))
            elif c == 1:
                lines.append("Молоко пастеризованное" if r % 2 else "Зарплата за месяц")
            elif (income and c == 3) or (not income and c in (2, 3)):
                lines.append("%d,%02d" % (r % 500, r % 100))
            elif (income and c == 2) or (not income and c == 4):
                lines.append("Маша")
            elif (income and c == 4) or (not income and c == 5):
                lines.append(str(r % 28 + 1))
            elif not income and c == 6:
                lines.append("%d:%02d" % (r % 24, r % 60))
            else:
                lines.append("примечание к записи %d" % r)
    return ("\r\n".join(lines) + "\r\n").encode("cp1251")


# The probe's day is 15 March 2024 (bench/startup_probe.cpp).
MONTH = "march"
REPLICA_RECORDS = 1000
HERE = os.path.dirname(os.path.abspath(__file__))
REPLICA = os.path.join(HERE, "replica")


def prepare(folder, records):
    month = MONTH
    for sub, income, cols in (("charges", False, 8), ("incomes", True, 6)):
        os.makedirs(os.path.join(folder, "data", sub), exist_ok=True)
        with open(os.path.join(folder, "data", sub, month + ".kpx"), "wb") as f:
            f.write(ledger(cols, records, income))
    for name in ("users.kpx", "list_charges.kpx", "list_incomes.kpx"):
        with open(os.path.join(folder, name), "wb") as f:
            f.write("Маша\r\nПетя\r\n".encode("cp1251"))
    with open(os.path.join(folder, "settings.ini"), "wb") as f:
        f.write(("[Kopix]\r\nVersion=3\r\nDir=%s\r\n[MainSettings]\r\nEncryption=1\r\n" % folder)
                .encode("cp1251"))
    for d in ("Отчеты", "Архив"):
        os.makedirs(os.path.join(folder, d), exist_ok=True)
    return sum(os.path.getsize(os.path.join(folder, "data", s, month + ".kpx"))
               for s in ("charges", "incomes"))


def run(cmd, cwd):
    """Runs cmd to its end; returns the time from the spawn to its line "painted" (the first
    frame flushed, the teardown left out) and its peak resident memory."""
    # GNU time measures the peak memory of the program alone: a child forked from this script
    # would count the script's own pages in its high-water mark.
    with tempfile.NamedTemporaryFile("r") as out:
        start = time.perf_counter()
        child = subprocess.Popen(["/usr/bin/time", "-q", "-f", "%M", "-o", out.name] + cmd,
                                 cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        line = child.stdout.readline()
        elapsed = time.perf_counter() - start
        child.stdout.read()
        status = child.wait()
        if status != 0:
            sys.exit("%s ended with status %d" % (cmd[0], status))
        if line.strip() != b"painted":
            return None, int(out.read().split()[-1]) * 1024
        return elapsed, int(out.read().split()[-1]) * 1024


def dump(build, out):
    """The program's first frame over the replica's records, dumped into out."""
    with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as data:
        prepare(folder, REPLICA_RECORDS)
        # The first start in a folder registers the file type: not with the user's desktop.
        subprocess.check_call([os.path.join(build, "bench", "bench_startup"), "--dump", out],
                              cwd=folder, stdout=subprocess.DEVNULL,
                              env=dict(os.environ, XDG_DATA_HOME=data))


def regenerate(build):
    dump(build, REPLICA)
    os.remove(os.path.join(REPLICA, "frame.png"))
    subprocess.check_call([sys.executable, os.path.join(REPLICA, "generate.py")])
    subprocess.check_call(["cmake", "--build", build, "--target", "bench_replica", "tst_replica"],
                          stdout=subprocess.DEVNULL)
    print("bench/replica regenerated and rebuilt: commit it")


def check_replica(build):
    """Exits unless the replica paints the program's first frame, pixel for pixel."""
    with tempfile.TemporaryDirectory() as out:
        dump(build, out)
        grab = os.path.join(out, "replica.png")
        subprocess.check_call([os.path.join(build, "bench", "bench_replica"), "--grab", grab],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        same = subprocess.run([os.path.join(build, "bench", "bench_replica"), "--compare",
                               os.path.join(out, "frame.png"), grab])
        if same.returncode != 0:
            sys.exit("the replica is not the program's first frame: run "
                     "'python3 bench/startup.py %s --regenerate'" % build)


def measure(build, runs, records):
    probe = os.path.join(build, "bench", "bench_startup")
    replica = os.path.join(build, "bench", "bench_replica")
    bare = os.path.join(build, "bench", "bench_bare_window")
    parser = os.path.join(build, "bench", "bench_parse")
    with tempfile.TemporaryDirectory() as folder:
        loaded = prepare(folder, records)
        month = MONTH
        files = [os.path.join(folder, "data", s, month + ".kpx") for s in ("charges", "incomes")]
        times = {"kopilax": [], "replica": [], "bare": []}
        rss = {"kopilax": 0, "replica": 0, "bare": 0}
        parses = []
        run([probe], folder)  # warm the file cache once
        run([replica], folder)
        run([bare], folder)
        archive = os.path.join(folder, "Архив")
        skipped = 0
        while len(times["kopilax"]) < runs:
            for name, cmd in (("kopilax", [probe]), ("replica", [replica]), ("bare", [bare])):
                # A run that found another instance of the same title (a test elsewhere on the
                # machine) ends at once without a start-up: the start-up always makes the
                # archive folder, so its absence tells such a run, which is not counted.
                if os.path.isdir(archive):
                    os.rmdir(archive)
                t, m = run(cmd, folder)
                if t is None and name != "kopilax":
                    sys.exit("the %s never painted" % name)
                if name == "kopilax" and (t is None or not os.path.isdir(archive)):
                    skipped += 1
                    if skipped > 10 * runs:
                        sys.exit("every start met another instance")
                    break
                times[name].append(t)
                rss[name] = max(rss[name], m)
            parses.append(float(subprocess.check_output([parser] + files, cwd=folder,
                                                        stderr=subprocess.DEVNULL)))
    k = statistics.median(times["kopilax"]) * 1000
    r = statistics.median(times["replica"]) * 1000
    b = statistics.median(times["bare"]) * 1000
    p = statistics.median(parses)
    print("records per month: %d, loaded files: %d bytes, runs: %d each (%d runs met another "
          "instance and were not counted)" % (records, loaded, runs, skipped))
    print("  machine load:     %s" % ", ".join("%.2f" % l for l in os.getloadavg()))
    print("  start-up median:  kopilax %.1f ms, replica %.1f ms, bare window with a label "
          "%.1f ms" % (k, r, b))
    print("  kopilax / replica %.2fx, kopilax / bare window %.2fx" % (k / r, k / b))
    print("  one parse of the two files %.1f ms; kopilax = bare + %.2f x one parse" %
          (p, (k - b) / p if p > 0 else float("nan")))
    print("  peak memory:      kopilax %.1f MiB, replica %.1f MiB, bare window %.1f MiB; aim "
          "bare + 3 x loaded = %.1f MiB" % (rss["kopilax"] / 2**20, rss["replica"] / 2**20,
                                            rss["bare"] / 2**20,
                         (rss["bare"] + 3 * loaded) / 2**20))


def main():
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    # The locale of the tests, which check the replica against the program under it.
    os.environ["LC_ALL"] = "C.UTF-8"
    if len(sys.argv) > 2 and sys.argv[1] == "--prepare":
        prepare(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else REPLICA_RECORDS)
        return
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    if len(sys.argv) > 2 and sys.argv[2] == "--regenerate":
        regenerate(build)
        return
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    counts = [int(sys.argv[3])] if len(sys.argv) > 3 else [1000, 100000]
    check_replica(build)
    for records in counts:
        measure(build, runs, records)


if __name__ == "__main__":
    main()
