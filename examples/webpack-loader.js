'use strict';
// A webpack loader that edits every JavaScript module it is given with Quillet (see
// edit-module.js) and hands webpack the edited code with its map object, which webpack chains
// into the bundle's map when `devtool` asks for one.
//
//   // webpack.config.js
//   module: { rules: [{ test: /\.js$/, exclude: /node_modules/,
//     use: { loader: require.resolve('./webpack-loader.js'), options: { renames: { oldName: 'newName' } } } }] }
//
// Options: those of edit-module.js.
const path = require('node:path');
const { editModule, mapOptions } = require('./edit-module.js');

module.exports = function quilletLoader(code) {
  const q = editModule(code, this.getOptions());
  this.callback(null, q.toString(), q.generateMap(mapOptions(path.basename(this.resourcePath))));
};
