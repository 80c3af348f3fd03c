# SPDX-License-Identifier: GPL-2.0-or-later
# Copyright (C) 2026 The Orvane developers <orvane@example.org>
"""The real Pidgin under a private Xvfb, driven by the e2e driver module,
and the same scenario on the in-process stand-in."""

import functools
import os
import shlex
import signal
import subprocess
import time

from .environment import test_environment
from .profile import WORLD, built_catalogue, install_catalogue, language_env, seed_profile
from .report import Failure, parse_report

PIDGIN = "/usr/bin/pidgin"
RUN_TIMEOUT = 30  # seconds; a scenario takes one or two
# The Xvfb arguments of every run, the Makefile's and debian/rules' xvfb-run
# too: tests/run_settings.sh, two folders up from this package.
RUN_SETTINGS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                            "run_settings.sh")


@functools.lru_cache(maxsize=None)
def xvfb_arguments():
    """ORVANE_XVFB_ARGS of tests/run_settings.sh, as the shell that sources
    it sees them (the Makefile and debian/rules read it the same way)."""
    result = subprocess.run(["sh", "-c", '. "$1" && printf %s "$ORVANE_XVFB_ARGS"', "sh", RUN_SETTINGS],
                            capture_output=True, text=True)
    if result.returncode != 0 or not result.stdout:
        raise Failure(f"no ORVANE_XVFB_ARGS in {RUN_SETTINGS}: {result.stderr.strip()}")
    return tuple(shlex.split(result.stdout))


def stop(process):
    """SIGTERM (Pidgin quits cleanly on it), then SIGKILL after 5 s."""
    if process and process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Xvfb:
    """A private X server with the arguments of every run (xvfb_arguments);
    -displayfd picks a free display, also while other servers start beside
    it.

        with Xvfb() as xvfb:
            ... env["DISPLAY"] = xvfb.display
    """

    def __init__(self):
        self.process = None
        self.display = None

    def start(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), *xvfb_arguments()],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            self.stop()
            raise Failure("Xvfb did not start")
        self.display = ":" + number
        return self

    def stop(self):
        stop(self.process)

    def __enter__(self):
        return self.start()

    def __exit__(self, *_):
        self.stop()


def isolated_env(work, display=None, extra=None):
    """The caller's environment as every test runs in it (environment.py:
    HOME, the XDG folders and TMPDIR inside `work`, the untranslated
    C.UTF-8 locale, no session bus and no accessibility bridge); DISPLAY
    when given; then `extra`, where None unsets a variable."""
    env = test_environment(work)
    if display:
        env["DISPLAY"] = display
    for name, value in (extra or {}).items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env


class Pidgin:
    """One Pidgin on the configuration folder `profile` under its own Xvfb,
    its files (script, report, debug log) and private folders in `work`.
    With a `script`, the driver module (when the profile loads it) runs
    its commands; `module` is the module the driver's `load` command
    probes when the profile does not load it.

        with Pidgin(profile, work, ["rows start"]) as pidgin:
            report = pidgin.finish()

    `wait_pause(NAME)` and `resume(NAME)` step through the driver's
    `pause NAME` commands, `run(...)` runs a program on Pidgin's display
    (import, xdotool)."""

    def __init__(self, profile, work, script=(), *, executable=PIDGIN, args=("-d",), env=None, module=None):
        self.work = work
        self.profile = profile
        self.report_path = os.path.join(work, "report.txt")
        self.log_path = os.path.join(work, "pidgin.log")
        script_path = os.path.join(work, "scenario.txt")
        with open(script_path, "w") as f:
            f.write("\n".join(script) + "\n")
        driver_env = {"ORVANE_E2E_SCRIPT": script_path, "ORVANE_E2E_REPORT": self.report_path}
        if module:
            driver_env["ORVANE_E2E_MODULE"] = module
        self.xvfb = Xvfb().start()
        self.pidgin = None
        self.env = isolated_env(work, self.xvfb.display, dict(driver_env, **(env or {})))
        self.log = open(self.log_path, "w")
        try:
            self.pidgin = subprocess.Popen([executable, "-c", profile, *args], env=self.env, stdout=self.log,
                                           stderr=subprocess.STDOUT)
        except BaseException:
            self.close()
            raise

    def report(self):
        return parse_report(self.report_path, self.profile)

    def fail(self, message):
        """Stops everything; a Failure with the debug log and the report."""
        self.close()
        return Failure(message, self.log_path, self.report())

    def wait(self, timeout=RUN_TIMEOUT):
        """Pidgin's exit status once it has quit; a Failure after `timeout`."""
        try:
            return self.pidgin.wait(timeout)
        except subprocess.TimeoutExpired:
            raise self.fail(f"Pidgin did not finish within {timeout} s") from None

    def wait_pause(self, name, timeout=RUN_TIMEOUT):
        """Waits until the driver pauses at `pause NAME`; the report so far."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            report = self.report()
            if ["paused", name] in report:
                return report
            if self.pidgin.poll() is not None:
                break
            time.sleep(0.05)
        raise self.fail(f"Pidgin did not reach the pause {name}")

    def resume(self, name):
        open(f"{self.report_path}.{name}.go", "w").close()

    def run(self, *command):
        subprocess.run(command, env=self.env, check=True)

    def close(self):
        stop(self.pidgin)
        self.xvfb.stop()
        self.log.close()

    def finish(self, timeout=RUN_TIMEOUT):
        """Waits for Pidgin to quit; its report, or a Failure when it did not
        exit with 0, the driver did not finish, a command failed or the log
        holds a critical warning."""
        code = self.wait(timeout)
        self.close()
        report = self.report()
        problems = []
        if code != 0:
            problems.append(f"Pidgin exited with {code}")
        if ["done"] not in report:
            problems.append("the driver did not finish its scenario")
        problems += ["driver error: " + " ".join(line[1:]) for line in report if line[0] == "error"]
        with open(self.log_path, errors="replace") as log:
            problems += ["logged: " + line.strip() for line in log if "-CRITICAL **" in line]
        if problems:
            raise Failure("; ".join(problems), self.log_path, report)
        return report

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


def until_window(profile, work, title, *, env=None, executable=PIDGIN, args=("-d", "-n"), timeout=60,
                 settle=1.0):
    """Pidgin on the configuration folder `profile`, without the driver,
    until it has a window titled `title` (xdotool's regular expression,
    anchored) and `settle` seconds more, then asked to quit (SIGTERM), as
    a session's end asks it. (whether the window came up, Pidgin's exit status);
    the debug log is work/pidgin.log. `env` as Pidgin's."""
    with Pidgin(profile, work, executable=executable, args=args, env=env) as pidgin:
        came_up = False
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and pidgin.pidgin.poll() is None:
            search = subprocess.run(["xdotool", "search", "--name", f"^{title}$"], env=pidgin.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if search.returncode == 0:
                came_up = True
                time.sleep(settle)
                break
            time.sleep(0.1)
        if pidgin.pidgin.poll() is None:
            pidgin.pidgin.send_signal(signal.SIGTERM)
        return came_up, pidgin.wait()


def run_pidgin(paths, prefs, script, work, *, language=None, catalogue=None, world=WORLD,
               executable=PIDGIN, timeout=RUN_TIMEOUT, env=None):
    """Runs one Pidgin on a fresh profile of `world` in `work` (which must
    exist): in `language` when given (else untranslated), with the build's
    catalogue for it or `catalogue`; `executable` (a wrapper such as
    valgrind's), `timeout` and `env` as given. Returns the report."""
    directory = os.path.join(work, "profile")
    os.makedirs(directory)
    seed_profile(directory, prefs, paths.protocols, world)
    extra = {
        # Freed memory gets overwritten: a call into a withdrawn sort
        # method crashes instead of going unnoticed.
        "MALLOC_PERTURB_": "165"}
    if language:
        install_catalogue(directory, language, catalogue or built_catalogue(paths.locales, language))
        extra.update(language_env(paths.test_locales, language))
    extra.update(env or {})
    with Pidgin(directory, work, script, executable=executable, env=extra, module=paths.module) as pidgin:
        return pidgin.finish(timeout)


def run_standin(paths, prefs, script, work, *, world=WORLD, timeout=RUN_TIMEOUT):
    """The same scenario on the in-process stand-in; returns the report."""
    directory = os.path.join(work, "seed")
    os.makedirs(directory)
    seed_profile(directory, prefs, paths.protocols, world)
    script_path = os.path.join(work, "standin-scenario.txt")
    report_path = os.path.join(work, "standin-report.txt")
    with open(script_path, "w") as f:
        f.write("\n".join(script) + "\n")
    env = isolated_env(work, None, {"ORVANE_TEST_SEED_DIR": directory, "ORVANE_E2E_SCRIPT": script_path,
                                    "ORVANE_E2E_REPORT": report_path})
    result = subprocess.run([paths.standin], env=env, capture_output=True, text=True, timeout=timeout)
    report = parse_report(report_path)
    if result.returncode != 0 or ["done"] not in report:
        raise Failure(f"the stand-in run failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return report
