// Greets a visitor in their language. Comments like this one are removed by the example.
const greetings = { fr: 'Bonjour, ça va ?', ja: 'こんにちは', emoji: '👋 hello' };

/* Picks the greeting for `language`, falling back to English. */
function greet(language, visitorName) {
  const greeting = greetings[language] ?? 'Hello'; // "—" keeps its place in the map
  return `${greeting}, ${visitorName}!`;
}

for (const language of ['fr', 'ja', 'emoji', 'de']) {
  console.log('→', greet(language, 'Zoë'), 'ok');
}

// `node --enable-source-maps examples/out.js --fail` shows this error at its original place.
if (process.argv.includes('--fail')) {
  const greeting = greet('de', 'Zoë — 👋'); throw new Error(`no translation: ${greeting}`);
}
