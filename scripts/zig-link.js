'use strict';
// What the link scripts of the Zig-built prebuilds share (scripts/macos-link.js,
// scripts/windows-link.js): running a tool to the end, reading CMake's link line, and asking Zig
// how it would link a probe for the target, whose runtime libraries the addon's link reuses.
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

// Runs a tool that reports its own errors, and ends this process with its status.
function runToEnd(command, commandArgs, options = {}) {
  try {
    execFileSync(command, commandArgs, { stdio: 'inherit', ...options });
  } catch (error) {
    if (error.status === null || error.status === undefined) throw error;
    process.exit(error.status);
  }
  process.exit(0);
}

// The Zig target, toolchain folder and environment of a compiler link zig-c++-<triple>, with
// Zig's cache where scripts/zig-wrapper.sh keeps it.
function zigOf(compiler) {
  const toolchain = path.resolve(path.dirname(compiler), '..');
  const cache = process.env.ZIG_GLOBAL_CACHE_DIR ?? path.join(toolchain, 'cache');
  return {
    target: path.basename(compiler).replace(/^zig-c\+\+-/, ''),
    toolchain,
    zig: path.join(toolchain, 'zig'),
    env: { ...process.env, ZIG_GLOBAL_CACHE_DIR: cache, ZIG_LOCAL_CACHE_DIR: process.env.ZIG_LOCAL_CACHE_DIR ?? cache },
  };
}

// CMake's link line is a compiler's: the output, the objects and libraries (some in response
// files; under Makefiles the objects in an archive linked whole), and options for the linker
// (-Wl,a,b or -Xlinker a). Its compile flags mean nothing to a linker.
function readLinkLine(args) {
  const words = args.flatMap((arg) =>
    arg.startsWith('@')
      ? fs
          .readFileSync(arg.slice(1), 'utf8')
          .split(/\s+/)
          .filter(Boolean)
          .map((word) => word.replace(/^"(.*)"$/, '$1'))
      : [arg],
  );
  const line = { output: undefined, inputs: [], linkerFlags: [] };
  let whole = false;
  for (let i = 0; i < words.length; i += 1) {
    const word = words[i];
    if (word === '-o') line.output = words[++i];
    else if (word === '-Wl,--whole-archive') whole = true;
    else if (word === '-Wl,--no-whole-archive') whole = false;
    else if (word.startsWith('-Wl,')) line.linkerFlags.push(...word.slice(4).split(','));
    else if (word === '-Xlinker') line.linkerFlags.push(words[++i]);
    else if (/\.(o|obj|a|lib)$/.test(word)) line.inputs.push({ file: word, whole });
  }
  return line;
}

// The words of Zig's own link of a probe built by `zig <command...> <probe source>`: the first
// line of its --verbose-link log (on stderr) that starts with `linker`, without the probe's
// object, its outputs and debug information.
function zigProbeLink({ zig, env, target }, command, source, linker) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-zig-link-'));
  try {
    const file = path.join(scratch, 'probe.cpp');
    fs.writeFileSync(file, source);
    const built = spawnSync(
      zig,
      [
        ...command,
        '-target',
        target,
        '-O',
        'ReleaseFast',
        '-lc++',
        file,
        '--verbose-link',
        `-femit-bin=${path.join(scratch, 'probe')}`,
      ],
      { env, cwd: scratch, encoding: 'utf8', stdio: ['ignore', 'ignore', 'pipe'] },
    );
    const log = built.stderr ?? '';
    const link = log.split('\n').find((line) => line.startsWith(`${linker} `));
    if (built.status !== 0 || !link) throw new Error(`zig ${command[0]} could not link a probe for ${target}:\n${log}`);
    const own = (word) => word.includes(scratch) || /[\\/]probe\.(o|obj)$/.test(word) || word === '-DEBUG';
    return link
      .slice(linker.length)
      .split(' ')
      .filter((word) => word && !own(word));
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

module.exports = { readLinkLine, runToEnd, zigOf, zigProbeLink };
