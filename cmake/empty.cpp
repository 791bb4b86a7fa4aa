// Placeholder so a room without sources still forms a target.
