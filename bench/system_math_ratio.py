#!/usr/bin/env python3
"""FLYBOARD circling for an hour, headless, with the portable sine and cosine against the same
code with the C library's (the SCR_SYSTEM_MATH build of the benchmark): the two programs run in
turns, five times each (or ROUNDS), so that both see the same machine; prints the CPU times,
their medians and minima, and the ratios of those. On a shared machine the minima are the
steadier figure: other work only ever adds time.

    system_math_ratio.py PORTABLE_BENCH SYSTEM_BENCH [ROUNDS]
"""
import json
import statistics
import subprocess
import sys


def hour_ms(binary):
    run = subprocess.run([binary, '--benchmark_filter=^BM_CirclingHour/',
                          '--benchmark_format=json'],
                         check=True, capture_output=True, text=True)
    (result,) = json.loads(run.stdout)['benchmarks']
    if result.get('error_occurred'):
        sys.exit(f'{binary}: {result.get("error_message")}')
    assert result['time_unit'] == 'ms'
    return result['cpu_time']


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    portable, system = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) == 4 else 5
    times = {portable: [], system: []}
    for i in range(rounds):
        # Alternate which goes first, so that neither always follows the other.
        for binary in (portable, system) if i % 2 == 0 else (system, portable):
            times[binary].append(hour_ms(binary))
    print(f'FLYBOARD circling an hour, CPU ms, {rounds} runs each in turns:')
    for label, binary in (('portable ', portable), ('C library', system)):
        print(f'  {label}  {" ".join(f"{t:.1f}" for t in times[binary])}')
    for label, pick in (('medians', statistics.median), ('minima ', min)):
        p, s = pick(times[portable]), pick(times[system])
        print(f'  {label}: portable {p:.1f}, C library {s:.1f}, ratio {p / s:.3f}')


if __name__ == '__main__':
    main()
