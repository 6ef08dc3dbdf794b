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
