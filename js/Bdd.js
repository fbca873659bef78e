// The patient store (placeholder until the store lands).
function init(callback) { if (callback) callback() }
function getWaitingNumber(callback) { }
function getNumber(callback) { }
