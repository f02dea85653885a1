// Checks glTF files with the Khronos validator (npm gltf-validator): prints each file's errors
// and warnings and ends with 1 when one has errors, 2 when the validator is not installed.
//   node validate_gltf.js FILE...
'use strict';
const fs = require('fs');
const path = require('path');

let validator;
try {
  validator = require('gltf-validator');
} catch (error) {
  const global = require('child_process').execSync('npm root -g').toString().trim();
  try {
    validator = require(path.join(global, 'gltf-validator'));
  } catch (missing) {
    console.error('gltf-validator is not installed (npm install -g gltf-validator)');
    process.exit(2);
  }
}

async function check(file) {
  const folder = path.dirname(file);
  const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    maxIssues: 50,
    externalResourceFunction: (uri) =>
      new Promise((resolve, reject) => {
        fs.readFile(path.join(folder, decodeURIComponent(uri)), (error, data) => (error ? reject(error.toString()) : resolve(new Uint8Array(data))));
      }),
  });
  for (const message of report.issues.messages.filter((m) => m.severity <= 1)) {
    console.log(`${file}: ${message.severity === 0 ? 'error' : 'warning'} ${message.code} ${message.pointer || ''}: ${message.message}`);
  }
  console.log(`${file}: ${report.issues.numErrors} errors, ${report.issues.numWarnings} warnings`);
  return report.issues.numErrors;
}

(async () => {
  let errors = 0;
  for (const file of process.argv.slice(2)) {
    errors += await check(file);
  }
  process.exit(errors > 0 ? 1 : 0);
})().catch((error) => {
  console.error(`the validator failed: ${error}`);
  process.exit(1);
});
