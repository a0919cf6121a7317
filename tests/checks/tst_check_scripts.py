#!/usr/bin/env python3
"""The source checks that CI runs find what they are for, and only that.

Each case is a small source tree written to a temporary folder; the check runs
over it and must name exactly the expected lines. A check that stopped finding
anything would pass CI silently, so every rule has a case that must fail.
"""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

SCRIPTS = Path(__file__).resolve().parents[2] / "scripts"


def run_check(script, files):
    """Writes files ({path: text}) into a fresh tree, runs the check on them,
    and returns (exit status, the set of "path:line" it reported)."""
    with tempfile.TemporaryDirectory() as root:
        paths = []
        for rel, text in files.items():
            path = Path(root, rel)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(textwrap.dedent(text))
            paths.append(str(path))
        done = subprocess.run([sys.executable, str(SCRIPTS / script), *paths], capture_output=True, text=True,
                              env={**os.environ, "QUENLO_SOURCE_ROOT": root})
        found = {":".join(line.split(":")[:2]) for line in done.stdout.splitlines() if line.strip()}
        return done.returncode, found


class CoroutineParameters(unittest.TestCase):
    SOURCE = """\
        QCoro::Task<void> Store::save(const QString &name, int tries)
        {
            co_await write(name);
        }
        QCoro::Task<std::optional<QString>> Store::load(QString name, std::function<void(const QString &)> done = {})
        {
            co_return name;
        }
        QCoro::Task<void> forwards(const QString &name) { return other(name); }
        QCoro::Task<void> declared(const QString &name);
        void wire()
        {
            auto byReference = [this](const Item &item) -> QCoro::Task<void> { co_await show(item); };
            auto byValue = [](Item item) mutable -> QCoro::Task<int> { co_return item.size(); };
            auto quoted = "QCoro::Task<void> f(const X &x) { co_await y; }";
            // QCoro::Task<void> commented(const X &x) { co_await y; }
        }
        static QCoro::Task<> consume(Thing &&thing) { co_await thing.run(); }
        QCoro::Task<int> masked(int flags = Read & Write)
        {
            co_return flags;
        }
        QCoro::Task<void> Store::spread(QString first,
                                        const QList<Item> &items)
        {
            co_await write(first, items);
        }
        """

    def test_only_suspending_functions_with_a_reference_parameter_are_reported(self):
        status, found = run_check("check-coroutine-params", {"app/core/store.cpp": self.SOURCE})
        self.assertEqual(status, 1)
        self.assertEqual(found, {"app/core/store.cpp:1", "app/core/store.cpp:13", "app/core/store.cpp:18",
                                 "app/core/store.cpp:23"})

    def test_parameters_by_value_pass(self):
        status, found = run_check("check-coroutine-params", {"app/core/store.cpp": """\
            QCoro::Task<void> Store::save(QString name) { co_await write(name); }
            """})
        self.assertEqual((status, found), (0, set()))

    def test_braced_temporaries_inside_co_await_are_reported(self):
        status, found = run_check("check-coroutine-params", {"app/core/ask.cpp": """\
            QCoro::Task<bool> ask(Navigator *navigator, QString message)
            {
                const bool yes = co_await navigator->confirm(
                    ConfirmDialog{u"Title"_s, std::move(message)});
                const auto page = co_await Note{}.list(1, 50, Json{{"chapter_id", 1}});
                ConfirmDialog named{u"Title"_s, message};
                co_await navigator->confirm(std::move(named));
                co_await run([this] { go(); }, QString("{"));
                co_return yes;
            }
            """})
        self.assertEqual(status, 1)
        self.assertEqual(found, {"app/core/ask.cpp:4", "app/core/ask.cpp:5"})


class Includes(unittest.TestCase):
    # Headers that exist in the tree, so that a layered path names a real file.
    TREE = {
        "app/core/log.h": "",
        "app/ui/home/home_page.h": "",
        "app/platform/web_view.h": "",
        "host/plugins/desktop_web_view.h": "",
        "host/host_window.h": "",
        "tests/fixtures/qn_service.h": "",
        "tests/service/service_http.h": "",
        "service/demo_seed.h": "",
    }

    def check(self, path, includes):
        text = "".join(f'#include "{i}"\n' for i in includes)
        return run_check("check-includes", {**self.TREE, path: text})

    def test_cases(self):
        cases = [
            # (file, its includes, the numbers of the lines that break the rule)
            ("app/core/a.cpp", ["core/log.h", "platform/web_view.h", "a.moc"], []),
            ("app/core/a.cpp", ["ui/home/home_page.h"], [1]),
            ("app/core/a.cpp", ["host_window.h", "plugins/desktop_web_view.h"], [1, 2]),
            ("app/core/a.cpp", ["log.h", "../core/log.h", "core/missing.h"], [1, 2, 3]),
            ("app/platform/a.cpp", ["platform/web_view.h", "core/log.h"], [2]),
            ("app/ui/a.cpp", ["core/log.h", "ui/home/home_page.h", "platform/web_view.h"], []),
            ("host/a.cpp", ["core/log.h", "plugins/desktop_web_view.h", "host_window.h"], []),
            ("host/a.cpp", ["log.h"], [1]),
            ("tests/service/tst_a.cpp", ["fixtures/qn_service.h", "service_http.h", "demo_seed.h"], []),
            ("tests/core/tst_a.cpp", ["home_page.h", "qn_service.h"], [1, 2]),
        ]
        for path, includes, broken in cases:
            with self.subTest(path=path, includes=includes):
                status, found = self.check(path, includes)
                self.assertEqual(found, {f"{path}:{n}" for n in broken})
                self.assertEqual(status, 1 if broken else 0)


if __name__ == "__main__":
    unittest.main()
