#!/usr/bin/env python3
"""Counts one ctest run at the level of test cases (scripts/test.sh).

    tally.py --suite NAME [--strict 0|1] --tests TESTS.json
             --junit JUNIT.xml --xml-dir DIR >> TALLY

TESTS.json is `ctest --show-only=json-v1` of the same selection, JUNIT.xml ctest's
--output-junit file, DIR the folder of the GoogleTest programs' reports: DIR/TEST-NAME.xml for
each ctest test (a native program names its report after itself, and its test is named after it;
a test on a Wine bench, BENCH/PROGRAM, has scripts/ctest_bench.sh put its report there).

Each ctest test counts as follows:
  - a GoogleTest program with its report: each case passed, failed or skipped (a disabled case is
    a skip); a program that failed with every case passed adds a failure of its own;
  - a program of the labels `e2e`, `win` or `release` without a report (it crashed or timed out before it
    could write one, or never ran): one failure;
  - a fixture (set-up or clean-up of others) of none of those labels: nothing, unless it failed
    (one failure);
  - anything else (a check script, a case found by gtest_discover_tests): one case, as ctest
    says it went.

A test that ctest never ran (its program is missing, a fixture it needs failed) is a skip, but
with --strict 1 (as root or under CI) a failure with ctest's reason. It stays a skip when the
program ran and asked to be skipped (SKIP_RETURN_CODE, SKIP_REGULAR_EXPRESSION).

Writes one line per failed or skipped case, `FAIL|SUITE|CASE|REASON` or `SKIP|...`, and last a
line `COUNT|SUITE|PASSED|FAILED|SKIPPED`. With --failed-output FILE, also the end of the output of
each test that failed with no report of cases to say why (a fixture, a program that wrote none),
which is all there is to go by in a log that holds only this run's summary.
"""
import argparse
import json
import os
import re
import sys
import xml.etree.ElementTree as ET


def one_line(text, limit=300):
    text = " ".join((text or "").split())
    return text if len(text) <= limit else text[: limit - 3] + "..."


def ctest_results(junit):
    """name -> (state, message, output) from ctest's JUnit file."""
    results = {}
    if not junit or not os.path.exists(junit):
        return results
    try:
        root = ET.parse(junit).getroot()
    except ET.ParseError:
        return results
    for case in root.iter("testcase"):
        name = case.get("name")
        status = case.get("status", "")
        out = case.findtext("system-out") or ""
        failure = case.find("failure")
        skipped = case.find("skipped")
        if failure is not None or status == "fail":
            msg = failure.get("message", "") if failure is not None else ""
            results[name] = ("fail", msg or "failed", out)
        elif status == "notrun" and not (skipped is not None and
                                         skipped.get("message", "").startswith("SKIP_")):
            why = skipped.get("message", "") if skipped is not None else ""
            text = out if out.startswith(why) else ": ".join(t for t in (why, out) if t)
            results[name] = ("notrun", "never ran: " + (one_line(text) or "no reason given"), out)
        elif skipped is not None or status in ("skipped", "disabled"):
            results[name] = ("skip", skipped.get("message", "") if skipped is not None else "", out)
        elif status == "run":
            results[name] = ("pass", "", out)
        else:
            results[name] = ("fail", "not run (%s)" % (status or "no status"), out)
    return results


def last_line(output):
    lines = [l for l in (output or "").splitlines() if l.strip()]
    return lines[-1] if lines else ""


def output_end(name, output, count=40):
    lines = (output or "").rstrip().splitlines()[-count:]
    return "---- %s, the end of its output:\n%s\n" % (name, "\n".join("  " + l for l in lines) or "  (none)")


def skip_reason(output):
    """The message GoogleTest printed for a skipped case: the lines before `[  SKIPPED ]`."""
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.startswith("[  SKIPPED ]"):
            before = []
            for prev in reversed(lines[:i]):
                if prev.startswith("[ RUN") or prev.startswith("["):
                    break
                before.insert(0, prev)
            text = " ".join(before)
            text = re.sub(r"^.*?: Skipped\s*", "", text)
            return text or "skipped"
    return "skipped"


def gtest_cases(path):
    """(passed, [(case, reason)] failed, [(case, reason)] skipped) from a GoogleTest report."""
    root = ET.parse(path).getroot()
    passed, failed, skipped = 0, [], []
    for case in root.iter("testcase"):
        name = "%s.%s" % (case.get("classname"), case.get("name"))
        failures = case.findall("failure")
        skip = case.find("skipped")
        if failures:
            first = failures[0].get("message", "") or failures[0].text or ""
            failed.append((name, first or "failed"))
        elif case.get("status") == "notrun":
            skipped.append((name, "disabled"))
        elif case.get("result") in ("skipped", "suppressed") or skip is not None:
            reason = (skip.get("message") if skip is not None else "") or "skipped"
            skipped.append((name, reason))
        else:
            passed += 1
    return passed, failed, skipped


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--suite", required=True)
    ap.add_argument("--tests", required=True)
    ap.add_argument("--junit", required=True)
    ap.add_argument("--xml-dir", required=True)
    ap.add_argument("--strict", choices=("0", "1"), default="0")
    ap.add_argument("--failed-output")
    args = ap.parse_args()

    with open(args.tests) as f:
        tests = json.load(f).get("tests", [])
    results = ctest_results(args.junit)
    passed, failed, skipped = 0, [], []
    ends = []

    for test in tests:
        name = test["name"]
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        labels = props.get("LABELS", [])
        state, message, output = results.get(name, ("fail", "no result from ctest", ""))
        report = os.path.join(args.xml_dir, name + ".xml")
        if state == "notrun":
            if args.strict == "1":
                failed.append((name, message))
            else:
                skipped.append((name, message))
            continue

        reports = "e2e" in labels or "win" in labels or "release" in labels
        if not reports and ("FIXTURES_SETUP" in props or "FIXTURES_CLEANUP" in props):
            if state == "fail":
                failed.append((name, "fixture failed: " + (last_line(output) or message)))
                ends.append(output_end(name, output))
            continue
        if os.path.exists(report):
            try:
                p, f, s = gtest_cases(report)
            except ET.ParseError as e:
                failed.append((name, "unreadable report %s: %s" % (report, e)))
                continue
            passed += p
            failed += [("%s: %s" % (name, c), r) for c, r in f]
            skipped += [("%s: %s" % (name, c), r) for c, r in s]
            if state == "fail" and not f:
                failed.append((name, "the program failed (%s) after its cases" % message))
            continue
        if reports:
            if state == "skip":
                # Skipped by ctest itself (e.g. a missing fixture), before the program ran.
                skipped.append((name, message or skip_reason(output)))
            else:
                failed.append((name, "no report: %s" % (message if state == "fail" else
                                                        "the program wrote none")))
                ends.append(output_end(name, output))
            continue
        if state == "pass":
            passed += 1
        elif state == "skip":
            skipped.append((name, message or skip_reason(output)))
        else:
            failed.append((name, message))

    for case, reason in failed:
        print("FAIL|%s|%s|%s" % (args.suite, case, one_line(reason)))
    for case, reason in skipped:
        print("SKIP|%s|%s|%s" % (args.suite, case, one_line(reason)))
    print("COUNT|%s|%d|%d|%d" % (args.suite, passed, len(failed), len(skipped)))
    if args.failed_output:
        with open(args.failed_output, "w") as f:
            f.write("".join(ends))
    return 0


if __name__ == "__main__":
    sys.exit(main())
