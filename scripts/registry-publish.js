'use strict';
// Publishes package tarballs into the registry at <registry URL> as `npm publish` would, in one
// request per tarball with the token the registry gave the user "quillet-check", and nothing else:
// no publishConfig of a tarball made elsewhere can send it to another registry.
// Usage: node scripts/registry-publish.js <registry URL> <tarball> ...
const { spawnSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

async function request(url, method, body, token) {
  const response = await fetch(url, {
    method,
    headers: { 'content-type': 'application/json', ...(token && { authorization: `Bearer ${token}` }) },
    body: JSON.stringify(body),
  });
  const text = await response.text();
  if (!response.ok) throw new Error(`${method} ${url}: ${response.status} ${text}`);
  return JSON.parse(text);
}

// The registry's token for a user made for this run: the registry starts empty each time.
async function login(registry) {
  const name = 'quillet-check';
  const user = {
    _id: `org.couchdb.user:${name}`,
    name,
    password: crypto.randomBytes(16).toString('hex'),
    type: 'user',
    roles: [],
  };
  return (await request(`${registry}/-/user/org.couchdb.user:${name}`, 'PUT', user)).token;
}

async function publish(registry, token, tarball) {
  const data = fs.readFileSync(tarball);
  const listing = spawnSync('tar', ['-xOzf', tarball, 'package/package.json'], { encoding: 'utf8' });
  if (listing.status !== 0) throw new Error(`${tarball} holds no package/package.json`);
  const manifest = JSON.parse(listing.stdout);
  const { name, version } = manifest;
  const file = `${path.basename(name)}-${version}.tgz`;
  const dist = {
    integrity: `sha512-${crypto.createHash('sha512').update(data).digest('base64')}`,
    shasum: crypto.createHash('sha1').update(data).digest('hex'),
    tarball: `${registry}/${name}/-/${file}`,
  };
  await request(
    `${registry}/${name.replace('/', '%2f')}`,
    'PUT',
    {
      _id: name,
      name,
      'dist-tags': { latest: version },
      versions: { [version]: { ...manifest, _id: `${name}@${version}`, dist } },
      _attachments: {
        [file]: { content_type: 'application/octet-stream', data: data.toString('base64'), length: data.length },
      },
    },
    token,
  );
  console.log(`published ${name}@${version}`);
}

async function main() {
  const [registry, ...tarballs] = process.argv.slice(2);
  const token = await login(registry);
  for (const tarball of tarballs) await publish(registry, token, tarball);
}

main().catch((error) => {
  console.error(`registry-publish: ${error.message}`);
  process.exit(1);
});
