// The worker's side of the page's named jobs: each message is one job,
// answered in the order it came, once the program has started.
var quenboWaiting = [];
var quenboStarted = false;

function quenboAnswer(job) {
  var reply = Module.ccall('quenbo_job', 'string', ['string', 'string'], [job.kind, job.request]);
  postMessage({ id: job.id, reply: reply });
}

Module.onRuntimeInitialized = function () {
  quenboStarted = true;
  quenboWaiting.splice(0).forEach(quenboAnswer);
};

self.onmessage = function (e) {
  if (quenboStarted) quenboAnswer(e.data);
  else quenboWaiting.push(e.data);
};
