// In this checkout the page imports the package from its own folder, where Vite converts
// CommonJS only when told to: an installed package sits under node_modules, which it converts.
export default {
  build: { commonjsOptions: { include: [/node_modules/, /\/lib\/[^/]+\.js$/] } },
};
